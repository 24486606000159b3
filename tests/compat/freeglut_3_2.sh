#!/usr/bin/env bash
# The program on freeglut 3.2.1, the oldest freeglut it supports: builds
# that release from its source (once for every clone: the build is kept
# outside the clone, in TAVROLIN_FREEGLUT_CACHE, by default
# ${XDG_CACHE_HOME:-~/.cache}/tavrolin/freeglut, in a folder named for the
# tarball's SHA-256), configures and builds a tree of the
# program and its tests against it, checks that the headers and the library
# in use really are that release's, and runs the logic tests, the GL tests
# and a set of end-to-end tests there.
# Usage: freeglut_3_2.sh SOURCE_DIR TARBALL URL SHA256[,SHA256...] WORK_DIR GENERATOR
#                        CXX_COMPILER [build-only]
# TARBALL is a local copy of the release source, or - for none: then the
# release is downloaded from URL into WORK_DIR, once. Either must have one of
# the SHA-256 sums given. With build-only, stops once the builds are
# checked, before the tests. Exits with 77 (ctest: skipped) when there is
# neither a local copy nor a download.
set -euo pipefail
source=$1 local_copy=$2 url=$3 sums=$4 work=$5 generator=$6 cxx=$7 mode=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
version=3.2.1
tree=$work/tavrolin
cache=${TAVROLIN_FREEGLUT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/freeglut}
# The compilers go through the clones' shared ccache (scripts/lib/common.sh).
. "$source/scripts/lib/common.sh"
use_ccache "$source"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# run LOG CMD...: runs CMD with its output in LOG, shown if it fails.
run() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { tail -n 40 "$log" >&2; fail "$* (log: $log)"; }
}
mkdir -p "$work"
started=$SECONDS

# The release source: the local copy, or the one downloaded before or now.
sha256_of() { sha256sum "$1" | cut -d' ' -f1; }
accepted() { [[ ",$sums," == *",$(sha256_of "$1"),"* ]]; }
downloaded=$work/download/freeglut-$version.tar.gz
if [ "$local_copy" != - ] && [ -f "$local_copy" ]; then
    accepted "$local_copy" ||
        fail "$local_copy is not freeglut $version's release source: its SHA-256 is" \
            "$(sha256_of "$local_copy"), not one of $sums"
    tarball=$local_copy
else
    if [ "$local_copy" = - ]; then
        why="TAVROLIN_FREEGLUT_3_2_SOURCE is empty"
    else
        why="TAVROLIN_FREEGLUT_3_2_SOURCE names $local_copy, which does not exist"
    fi
    if [ ! -f "$downloaded" ] || ! accepted "$downloaded"; then
        mkdir -p "$work/download"
        reason=$(cmake -DURL="$url" -DFILE="$downloaded" -DSHA256="$sums" \
            -P "$here/download.cmake" 2>&1) || true
        [[ $reason != "wrong file:"* ]] || fail "$reason"
        if [ ! -f "$downloaded" ]; then
            echo "freeglut $version test skipped: no local copy of its release source ($why)" \
                "and the download of $url failed: $reason." \
                "Set TAVROLIN_FREEGLUT_3_2_SOURCE to a copy of freeglut-$version.tar.gz to run it."
            exit 77
        fi
        echo "downloaded freeglut $version's release source from $url into $downloaded"
    fi
    tarball=$downloaded
fi

# freeglut, as a shared library installed into the prefix, in the cache
# under the tarball's sum: built by the first clone that needs it, while the
# cache's lock keeps others waiting, and marked whole (built-from) last. GCC
# 10 and later default to -fno-common, under which this release does not
# link: it defines some variables in a header.
sum=$(sha256sum "$tarball" | cut -d' ' -f1)
# Where that folder cannot be made, the build stays in WORK_DIR.
mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ] || cache=$work/freeglut-cache
mkdir -p "$cache"
built=$cache/freeglut-$version-$sum
prefix=$built/prefix
exec 9>"$cache/lock"
flock 9
if [ "$(cat "$prefix/built-from" 2>/dev/null)" != "$sum" ]; then
    rm -rf "$built"
    mkdir -p "$built/source"
    tar -xzf "$tarball" -C "$built/source" --strip-components=1
    run "$built/configure.log" cmake -S "$built/source" -B "$built/build" "${CCACHE_ARGS[@]}" \
        -G "$generator" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-fcommon \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=OFF
    run "$built/build.log" cmake --build "$built/build" -j"$(nproc)"
    run "$built/install.log" cmake --install "$built/build"
    echo "$sum" >"$prefix/built-from"
    echo "built freeglut from $tarball into $built in $((SECONDS - started)) s"
else
    echo "freeglut $version's build reused from $built"
fi
exec 9>&-
config_version=$prefix/lib/cmake/FreeGLUT/FreeGLUTConfigVersion.cmake
grep -q "PACKAGE_VERSION \"$version\"" "$config_version" ||
    fail "$tarball is not freeglut $version: $(grep -m1 'PACKAGE_VERSION ' "$config_version")"
library=$(readlink -f "$prefix/lib/libglut.so")
[ -f "$library" ] || fail "no libglut.so in $prefix/lib"

# The program and its tests, without the sanitizers (the main build runs
# them), debugging information, the example and the benchmarks, to save time.
run "$work/tavrolin-configure.log" cmake -S "$source" -B "$tree" -G "$generator" "${CCACHE_ARGS[@]}" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DTAVROLIN_TESTS=ON -DTAVROLIN_SANITIZE=OFF -DTAVROLIN_BENCH=OFF -DTAVROLIN_EXAMPLES=OFF \
    -DGLUT_INCLUDE_DIR="$prefix/include" -DGLUT_glut_LIBRARY="$prefix/lib/libglut.so"
run "$work/tavrolin-build.log" cmake --build "$tree" -j"$(nproc)" \
    --target tavrolin logic_tests gl_tests e2e_tests

# The view module's key table was compiled with this release's header of
# freeglut's extensions (the one that differs between releases), not the
# system's.
object=CMakeFiles/view.dir/view/key_actions.cpp.o
if [ "$generator" = Ninja ]; then
    headers=$(ninja -C "$tree" -t deps "$object")
else
    headers=$(cat "$tree/$object.d")
fi
grep -q "$prefix/include/GL/freeglut_ext.h" <<<"$headers" ||
    fail "view/key_actions.cpp was not compiled with $prefix/include/GL/freeglut_ext.h:
$headers"
grep -E '/usr/(local/)?include/GL/(free)?glut' <<<"$headers" &&
    fail "view/key_actions.cpp was compiled with the system's GLUT headers (above)"
# The program and the GL tests load this release's library.
for program in "$tree/tavrolin" "$tree/tests/gl_tests"; do
    loaded=$(ldd "$program" | awk '$1 ~ /^libglut\./ {print $3}')
    [ "$(wc -w <<<"$loaded")" = 1 ] && [ "$(readlink -f "$loaded")" = "$library" ] ||
        fail "$program loads '$loaded' for GLUT, not $library: $(ldd "$program")"
done
echo "built against freeglut $version ($library) in $((SECONDS - started)) s"
[ "$mode" != build-only ] || exit 0

# What runs there: every logic and GL test, and end-to-end tests of the
# picture and its shading, scene and view keys, drags (also with the
# modifiers changed during them, which freeglut reports as keys of their
# own), the animation and both ways out. Cases of one kind are sampled: the
# main build runs them all.
groups=(
    '^logic\.'
    '^gl\.'
    '^e2e\.Startup\.(WindowTitleSizeAndPosition|FortySpheresOnTheStadium)$'
    '^e2e\.Views/ShadingViews\..*/(Default|EnlargedEdgeOn)( |$)'
    '^e2e\.Keys\.(PlusAddsASphereAndMinusStopsAtOne|AltTurnsTenTimesFurther)$'
    '^e2e\.Chords/CtrlPresets\..*/Down( |$)'
    '^e2e\.Drag\.'
    '^e2e\.DragToView\..*/(CtrlDownEnlarges|ShiftSwappedForCtrlMidDragKeepsTurning)( |$)'
    '^e2e\.Animation\.RunsPausesAndResumes$'
    '^e2e\.Exit\.'
    '^e2e\.Gestures/MenuExit\..*/(LeftClickOnEntry|DragOntoEntryAtOrigin)( |$)'
)
for group in "${groups[@]}"; do
    count=$(ctest --test-dir "$tree" -N -R "$group" | sed -n 's/^Total Tests: //p')
    [ "${count:-0}" -gt 0 ] || fail "no test of the tree against freeglut $version matches $group"
done
selection=$(IFS='|'; echo "${groups[*]}")
ctest --test-dir "$tree" -R "$selection" --no-tests=error --output-on-failure -j"$(nproc)" ||
    fail "tests against freeglut $version failed (above)"
echo "all done in $((SECONDS - started)) s"
