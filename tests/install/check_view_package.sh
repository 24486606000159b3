#!/usr/bin/env bash
# Installs the view module for other programs from a Release build into a
# clean prefix, moves the prefix elsewhere (nothing may depend on where it
# was installed), and builds outside programs against it: the guide's (docs/view-module.md)
# example program, as C and as C++ (the guide says the same file is both),
# each with CMake's find_package and with pkg-config, and the installed ring
# (C++) and teapot (C) examples with CMake. KIND is "static", the default library, or "shared",
# the one -DBUILD_SHARED_LIBS=ON gives. The static library is checked with
# the library directory of a prefix such as /usr/local (lib) and with
# Debian's multiarch one (lib/<triplet>), which /usr gets; the shared one
# with the first. VERSION is the module's, as its header declares it.
# Usage: check_view_package.sh SOURCE_DIR WORK_DIR VERSION CXX_COMPILER C_COMPILER GENERATOR KIND
set -euo pipefail
source=$1 work=$2 version=$3 cxx=$4 cc=$5 generator=$6 kind=$7
. "$(dirname "$0")/common.sh"
strict="-Wall -Wextra -Wpedantic -Werror"
case $kind in
static) shared=OFF ;;
shared) shared=ON ;;
*) echo "unknown kind $kind" >&2 && exit 2 ;;
esac

# Runs a command with its output in a log file, which is shown if it fails.
logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "FAIL: $* (output follows)" >&2
        cat "$log" >&2
        exit 1
    fi
}

# The guide's example program and CMake lines, as a reader would copy them:
# the first c and cmake blocks of docs/view-module.md. The C++ variants are
# what the guide says to change: the file's name and the CMake project's
# language.
readme_block() {
    awk -v lang="$1" '
        !done && $0 == "```" lang { copying = 1; next }
        copying && $0 == "```" { copying = 0; done = 1; next }
        copying { print }' "$source/docs/view-module.md"
}
readme=$work/readme
rm -rf "$readme"
mkdir -p "$readme/c" "$readme/cxx"
readme_block c >"$readme/c/teapot.c"
readme_block cmake >"$readme/c/CMakeLists.txt"
for f in teapot.c CMakeLists.txt; do
    [ -s "$readme/c/$f" ] || fail "no $f block in docs/view-module.md"
done
cp "$readme/c/teapot.c" "$readme/cxx/teapot.cpp"
sed -e 's/LANGUAGES C)/LANGUAGES CXX)/' -e 's/teapot\.c)/teapot.cpp)/' "$readme/c/CMakeLists.txt" \
    >"$readme/cxx/CMakeLists.txt"
grep -q 'LANGUAGES CXX' "$readme/cxx/CMakeLists.txt" && grep -q 'teapot.cpp' "$readme/cxx/CMakeLists.txt" ||
    fail "the CMake lines of docs/view-module.md name no 'LANGUAGES C' and no teapot.c to change for C++"
[ $failures -eq 0 ] || exit 1

# check_layout LIBDIR: installs with that library directory and builds the
# outside programs against the result.
check_layout() {
    local libdir=$1
    local out=$work/${libdir//\//_}
    local staging=$out/staging prefix=$out/prefix
    rm -rf "$out"
    mkdir -p "$out"
    # Only the library needs building; the Release tree is kept between runs.
    logged "$out/configure.log" cmake -S "$source" -B "$build" -G "$generator" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" -DCMAKE_BUILD_TYPE=Release \
        -DTAVROLIN_SANITIZE=OFF -DTAVROLIN_TESTS=OFF -DTAVROLIN_BENCH=OFF \
        -DTAVROLIN_EXAMPLES=OFF -DBUILD_SHARED_LIBS="$shared" -DCMAKE_INSTALL_LIBDIR="$libdir"
    logged "$out/build.log" cmake --build "$build" --target view -j"$(nproc)"
    logged "$out/install.log" cmake --install "$build" --component view-dev --prefix "$staging"
    mv "$staging" "$prefix"

    # Exactly the library, the public header, the two package descriptions,
    # the licence and the examples' sources: no internal header, no program.
    local library libraries expected actual
    local major=${version%%.*}
    if [ "$kind" = shared ]; then
        library=$prefix/$libdir/libtavrolin-view.so.$version
        libraries="$library
$prefix/$libdir/libtavrolin-view.so.$major
$prefix/$libdir/libtavrolin-view.so"
    else
        library=$prefix/$libdir/libtavrolin-view.a
        libraries=$library
    fi
    expected=$(sort <<EOF_FILES
$prefix/include/tavrolin/view.h
$libraries
$prefix/$libdir/cmake/TavrolinView/TavrolinViewConfig.cmake
$prefix/$libdir/cmake/TavrolinView/TavrolinViewConfigVersion.cmake
$prefix/$libdir/cmake/TavrolinView/TavrolinViewTargets.cmake
$prefix/$libdir/cmake/TavrolinView/TavrolinViewTargets-release.cmake
$prefix/$libdir/pkgconfig/tavrolin-view.pc
$prefix/share/doc/tavrolin-view/LICENSE
$prefix/share/doc/tavrolin-view/examples/ring/CMakeLists.txt
$prefix/share/doc/tavrolin-view/examples/ring/ring.cpp
$prefix/share/doc/tavrolin-view/examples/teapot/CMakeLists.txt
$prefix/share/doc/tavrolin-view/examples/teapot/teapot.c
EOF_FILES
    )
    actual=$(find "$prefix" -type f -o -type l | sort)
    [ "$actual" = "$expected" ] || fail "installed files differ from the expected ones:
$actual"
    local header=$prefix/include/tavrolin/view.h
    cmp -s "$header" "$source/include/tavrolin/view.h" ||
        fail "the installed header differs from include/tavrolin/view.h"
    cmp -s "$prefix/share/doc/tavrolin-view/LICENSE" "$source/LICENSE" ||
        fail "the installed licence differs from LICENSE"
    grep -n '#include' "$header" && fail "the public header includes other headers"
    # The archive holds the module and nothing of the scene; the shared
    # library is known by its major version and needs GLUT, GL and libm.
    if [ "$kind" = static ]; then
        local members sources
        members=$(ar t "$library" | sort | tr '\n' ' ')
        sources=$(cd "$source/view" && for f in *.cpp; do echo "$f.o"; done | sort | tr '\n' ' ')
        [ "$members" = "$sources" ] ||
            fail "libtavrolin-view.a holds $members, not the objects of view/: $sources"
    else
        local soname needs lib
        soname=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
        [ "$soname" = "libtavrolin-view.so.$major" ] || fail "the shared library's soname is '$soname'"
        needs=$(objdump -p "$library" | awk '$1 == "NEEDED" {print $2}' | tr '\n' ' ')
        for lib in 'libglut\.so' 'lib(GL|OpenGL)\.so' 'libm\.so'; do
            grep -Eq "$lib" <<<"$needs" || fail "the shared library does not need $lib: $needs"
        done
        [ "$(readlink "$prefix/$libdir/libtavrolin-view.so")" = "libtavrolin-view.so.$major" ] ||
            fail "libtavrolin-view.so does not link to libtavrolin-view.so.$major"
    fi
    # Only the header's functions and the module's own namespace.
    logged "$out/symbols.log" "$(dirname "$0")/../view_api/check_symbols.sh" "$header" "$library"
    # One version everywhere: the header's, the CMake package's and
    # pkg-config's.
    local declared packaged
    declared=$(printf '#include <tavrolin/view.h>\nversion: %s %s %s\n' TAVROLIN_VIEW_VERSION_MAJOR \
        TAVROLIN_VIEW_VERSION_MINOR TAVROLIN_VIEW_VERSION_PATCH |
        "$cc" -E -P -I"$prefix/include" - | sed -n 's/^version: //p' | tr ' ' .)
    [ "$declared" = "$version" ] || fail "the header declares version '$declared', not $version"
    packaged=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
        "$prefix/$libdir/cmake/TavrolinView/TavrolinViewConfigVersion.cmake")
    [ "$packaged" = "$version" ] || fail "the CMake package has version '$packaged', not $version"
    local stray
    stray=$(grep -rlF -e "$source" -e "$build" -e "$staging" "$prefix" || true)
    [ -z "$stray" ] || fail "installed files name the source, build or install tree: $stray"

    # CMake: the package from the moved prefix only, nothing from this tree;
    # the program as C and as C++.
    local found lang
    for lang in c cxx; do
        logged "$out/cmake_consumer_$lang.log" cmake -S "$readme/$lang" \
            -B "$out/cmake_consumer_$lang" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
            -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
            -DCMAKE_C_FLAGS="$strict" -DCMAKE_CXX_FLAGS="$strict"
        found=$(sed -n 's/^TavrolinView_DIR:PATH=//p' "$out/cmake_consumer_$lang/CMakeCache.txt")
        [ "$found" = "$prefix/$libdir/cmake/TavrolinView" ] || fail "find_package used $found"
        logged "$out/cmake_consumer_${lang}_build.log" cmake --build "$out/cmake_consumer_$lang"
    done

    # pkg-config, with the prefix as the only place for the module.
    local flags includedir
    export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
    [ "$(pkg-config --modversion tavrolin-view)" = "$version" ] ||
        fail "pkg-config gives version '$(pkg-config --modversion tavrolin-view)', not $version"
    flags=$(pkg-config --cflags --libs tavrolin-view)
    for flag in -ltavrolin-view -lglut -lGL; do
        grep -qw -- "$flag" <<<"$flags" || fail "pkg-config flags lack $flag: $flags"
    done
    includedir=$(pkg-config --variable=includedir tavrolin-view)
    [ "$(realpath "$includedir")" = "$prefix/include" ] ||
        fail "pkg-config's includedir $includedir is not $prefix/include"
    mkdir -p "$out/pc_consumer" "$out/pc_c_consumer"
    # shellcheck disable=SC2086 # the flags are words
    logged "$out/pc_consumer.log" "$cxx" -std=c++17 $strict "$readme/cxx/teapot.cpp" $flags \
        -o "$out/pc_consumer/teapot"
    # The C program links with the C compiler: nothing of the C++ runtime.
    # shellcheck disable=SC2086
    logged "$out/pc_c_consumer.log" "$cc" -std=c99 $strict -Wstrict-prototypes "$readme/c/teapot.c" \
        $flags -o "$out/pc_c_consumer/teapot"

    # The installed ring example builds on its own as well.
    logged "$out/ring.log" cmake -S "$prefix/share/doc/tavrolin-view/examples/ring" \
        -B "$out/ring" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$strict"
    logged "$out/ring_build.log" cmake --build "$out/ring"
    # And the C one, as a C project.
    logged "$out/teapot.log" cmake -S "$prefix/share/doc/tavrolin-view/examples/teapot" \
        -B "$out/teapot" -G "$generator" -DCMAKE_C_COMPILER="$cc" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$strict"
    logged "$out/teapot_build.log" cmake --build "$out/teapot"

    # Each program holds the module's code from the archive, or needs the
    # shared library and finds all it calls there, and needs freeglut and GL
    # at run time.
    local program defined needed symbol unresolved
    for program in "$out/cmake_consumer_c/teapot" "$out/cmake_consumer_cxx/teapot" \
        "$out/pc_consumer/teapot" \
        "$out/pc_c_consumer/teapot" "$out/ring/tavrolin-ring" "$out/teapot/tavrolin-teapot"; do
        [ -x "$program" ] || {
            fail "$program was not built"
            continue
        }
        needed=$(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}' | tr '\n' ' ')
        if [ "$kind" = static ]; then
            defined=$(nm --defined-only "$program")
            for symbol in viewMouseMotion viewKey viewReshape; do
                grep -q " T $symbol\$" <<<"$defined" || fail "$program does not contain $symbol"
            done
        else
            grep -qw "libtavrolin-view\.so\.$major" <<<"$needed" ||
                fail "$program does not need libtavrolin-view.so.$major: $needed"
            unresolved=$(LD_LIBRARY_PATH=$prefix/$libdir ldd -r "$program" 2>&1 |
                grep -E 'not found|undefined symbol' || true)
            [ -z "$unresolved" ] || fail "$program does not find everything it needs: $unresolved"
        fi
        grep -q 'libglut\.so' <<<"$needed" || fail "$program does not need freeglut: $needed"
        grep -Eq 'lib(GL|OpenGL)\.so' <<<"$needed" ||
            fail "$program does not need a GL library: $needed"
    done
}

build=$work/release-$kind
if [ "$kind" = shared ]; then
    check_layout lib
else
    multiarch=$("$cxx" -print-multiarch 2>/dev/null || true)
    for libdir in lib ${multiarch:+lib/$multiarch}; do
        check_layout "$libdir"
    done
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Installed the $kind view module into clean prefixes; built the README's program as C and" \
    "as C++, each with CMake and with pkg-config, and the ring and teapot examples with CMake" \
    "against each"
