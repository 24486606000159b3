#!/usr/bin/env bash
# Builds the Debian package the way a release is made (its own Release build
# without sanitizers, then cpack -G DEB) and checks its contents and control
# fields, including that it depends on the package of every shared library
# the program needs.
# Usage: check_deb.sh SOURCE_DIR WORK_DIR VERSION CXX_COMPILER GENERATOR
set -euo pipefail
source=$1 work=$2 version=$3 cxx=$4 generator=$5
build=$work/release
out=$work/out
root=$work/root
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The Release build is kept between runs so that only changed files rebuild;
# the package and its unpacked tree are made afresh.
rm -rf "$out" "$root"
mkdir -p "$work"
cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release -DTAVROLIN_SANITIZE=OFF -DTAVROLIN_TESTS=OFF \
    -DTAVROLIN_BENCH=OFF >"$work/configure.log"
cmake --build "$build" -j"$(nproc)" >"$work/build.log"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$work/cpack.log"

debs=("$out"/tavrolin_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one tavrolin_*.deb in $out, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tavrolin_${version}-1_${arch}.deb" ] ||
    fail "unexpected file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavrolin ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "${version}-1" ] || fail "Version is '$(field Version)', not ${version}-1"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
for name in Maintainer Section Description; do
    [ -n "$(field $name)" ] || fail "no $name field"
done

# Contents: the program, the manual page and the desktop entry under /usr.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tavrolin ./usr/share/man/man6/tavrolin.6 \
    ./usr/share/applications/tavrolin.desktop; do
    grep -qx -- "$path" <<<"$listing" || fail "the package does not contain $path"
done
# The view module's files for other programs are not part of it.
grep -E '^\./usr/(include/|lib/.*\.(a|pc|cmake)$|share/doc/tavrolin-view)' <<<"$listing" &&
    fail "the package contains the view module's development files"

# Dependencies: freeglut's library and a GL library, and more precisely the
# package that provides each library the packaged program is linked to.
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
[ -n "$depends" ] || fail "dpkg-deb -I shows no Depends line"
grep -Eq '(^|, )libglut[0-9.]+( |,|$)' <<<"$depends" || fail "Depends lacks freeglut: $depends"
grep -Eq '(^|, )(libgl1|libopengl0|libglx0)( |,|$)' <<<"$depends" ||
    fail "Depends lacks a GL library: $depends"

dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/tavrolin
if [ -f "$program" ]; then
    description=$(file -b "$program")
    grep -q '^ELF' <<<"$description" || fail "the packaged program is not ELF: $description"
    grep -q ', stripped' <<<"$description" || fail "the packaged program is not stripped"
    needed=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
    grep -Eq 'lib(a|ub|t)san' <<<"$needed" && fail "the packaged program needs a sanitizer runtime"
    for lib in $needed; do
        # awk reads to the end: leaving early would fail ldconfig with SIGPIPE.
        path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && !found {print $NF; found = 1}')
        [ -n "$path" ] || { fail "$lib is not a known shared library here"; continue; }
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1) || true
        [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1) || true
        [ -n "$owner" ] || { fail "no package owns $path"; continue; }
        grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" ||
            fail "$lib comes from $owner, which is not in Depends: $depends"
    done
fi
for file in man/man6/tavrolin.6 applications/tavrolin.desktop; do
    cmp -s "$root/usr/share/$file" "$source/packaging/$(basename "$file")" ||
        fail "the packaged $file differs from packaging/$(basename "$file")"
done

# apt can install it here: every dependency resolves (a simulation only).
simulation=$(apt-get install -s -q "$deb" 2>&1) || fail "apt-get cannot install it: $simulation"
grep -q '^Inst tavrolin ' <<<"$simulation" || fail "apt-get would not install it: $simulation"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Built and checked $deb (Depends: $depends)"
