#!/usr/bin/env bash
# Builds the Debian package the way a release is made (its own Release build
# without sanitizers, then cpack -G DEB) and checks its contents and control
# fields, including that it depends on the package of every shared library
# the program needs, and that lintian finds nothing to object to.
# Usage: check_deb.sh SOURCE_DIR WORK_DIR VERSION CXX_COMPILER GENERATOR SIZE...
set -euo pipefail
source=$1 work=$2 version=$3 cxx=$4 generator=$5
shift 5
sizes=("$@")
. "$(dirname "$0")/common.sh"
build=$work/release
out=$work/out
root=$work/root

# The Release build is kept between runs so that only changed files rebuild;
# the package and its unpacked tree are made afresh.
rm -rf "$out" "$root" "$work/renderings" "$work/shlibdeps"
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

# Contents: exactly the files of an install, under /usr.
expected=$(expected_files bin share/man share share "${sizes[@]}" | sed 's|^|./usr/|')
listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$listing" = "$expected" ] || fail "the package's files differ from those expected:
$(diff <(echo "$expected") <(echo "$listing") | grep '^[<>]')"
# The view module's files for other programs are not part of it.
grep -E '^\./usr/(include/|lib/.*\.(a|pc|cmake)$|share/doc/tavrolin-view)' <<<"$listing" &&
    fail "the package contains the view module's development files"

# lintian, with its informational tags shown, reports no error and no
# warning (overridden tags are listed in the package, with their reasons).
lintian_report=$(lintian --display-info "$deb" 2>"$work/lintian.err") ||
    fail "lintian failed on the package: $lintian_report $(cat "$work/lintian.err")"
grep -E '^[EW]: ' <<<"$lintian_report" && fail "lintian reports errors or warnings (above)"
grep -E '^[IP]: ' <<<"$lintian_report" >&2 || true

# Dependencies: a GL library, and more precisely (below) the package that
# provides each library the packaged program is linked to.
info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
[ -n "$depends" ] || fail "dpkg-deb -I shows no Depends line"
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
    grep -q '^libglut\.so' <<<"$needed" || fail "the packaged program does not need freeglut: $needed"
    # Depends is exactly what dpkg-shlibdeps reads off the program, with
    # nothing written by hand: so freeglut's library comes from the package
    # that holds it on the system that builds (libglut3.12 on Debian 12,
    # freeglut3 on Ubuntu 22.04).
    mkdir -p "$work/shlibdeps/debian"
    : >"$work/shlibdeps/debian/control"
    computed=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$program" 2>"$work/shlibdeps.err") ||
        fail "dpkg-shlibdeps failed on the packaged program: $(cat "$work/shlibdeps.err")"
    computed=${computed#shlibs:Depends=}
    [ "$depends" = "$computed" ] ||
        fail "Depends is '$depends'; dpkg-shlibdeps computes '$computed' from the program"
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
cmp -s "$root/usr/share/applications/tavrolin.desktop" "$source/packaging/tavrolin.desktop" ||
    fail "the packaged desktop entry differs from packaging/tavrolin.desktop"
zcat "$root/usr/share/man/man6/tavrolin.6.gz" | cmp -s - "$build/packaging/tavrolin.6" ||
    fail "the packaged manual page differs from the one built, $build/packaging/tavrolin.6"
check_icons "$root/usr/share/icons/hicolor" "$work" "${sizes[@]}"

# The newest changelog entry is this very version, by the package's
# maintainer.
changelog=$root/usr/share/doc/tavrolin/changelog.Debian.gz
if [ -f "$changelog" ]; then
    zcat "$changelog" >"$work/changelog"
    entry_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
    [ "$entry_version" = "$(field Version)" ] ||
        fail "the newest changelog entry is for $entry_version, the package is $(field Version)"
    entry_maintainer=$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)
    [ "$entry_maintainer" = "$(field Maintainer)" ] ||
        fail "the changelog entry is by '$entry_maintainer', the package's maintainer is '$(field Maintainer)'"
fi

# apt can install it here: every dependency resolves (a simulation only).
simulation=$(apt-get install -s -q "$deb" 2>&1) || fail "apt-get cannot install it: $simulation"
grep -q '^Inst tavrolin ' <<<"$simulation" || fail "apt-get would not install it: $simulation"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Built and checked $deb (Depends: $depends)"
