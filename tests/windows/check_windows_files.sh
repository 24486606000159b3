#!/usr/bin/env bash
# What scripts/windows ships: a 64-bit Windows GUI program that imports only
# DLLs every Windows has, and a zip with one folder holding the same program,
# README.txt and the two licences, all text with Windows line ends.
#
#   check_windows_files.sh OBJDUMP EXE ZIP LICENSE FREEGLUT_LICENSE VERSION
set -euo pipefail
objdump=$1 version=$6
exe=$(realpath "$2") zip=$(realpath "$3") license=$(realpath "$4") freeglut_license=$(realpath "$5")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The program. freeglut reads joystick and dial settings from the registry
# (advapi32); the rest is windows, drawing, OpenGL, the multimedia timer and
# the C runtime. The compiler's own runtime is linked in: no libstdc++,
# libgcc or winpthread DLL.
headers=$("$objdump" -p "$exe")
grep -q 'file format pei-x86-64' <<<"$headers" || fail "$exe is not a 64-bit Windows program"
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" ||
    fail "$exe is not a GUI program: $(grep '^Subsystem' <<<"$headers")"
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
echo "imports:" $dlls
allowed=" kernel32.dll user32.dll gdi32.dll opengl32.dll winmm.dll advapi32.dll msvcrt.dll "
for dll in $dlls; do
    [[ $allowed == *" $dll "* ]] || fail "$exe imports $dll, which Windows does not bring"
done
for dll in kernel32.dll user32.dll gdi32.dll opengl32.dll; do
    grep -qx "$dll" <<<"$dlls" || fail "$exe does not import $dll"
done

# The zip: exactly these files in one folder named after it.
folder=tavrolin-$version-win64
[ "$(basename "$zip")" = "$folder.zip" ] || fail "the zip is named $(basename "$zip"), not $folder.zip"
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$(printf '%s\n' "$folder/LICENSE-freeglut.txt" "$folder/LICENSE.txt" \
    "$folder/README.txt" "$folder/tavrolin.exe" | sort)
[ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")
in_zip=$unpacked/$folder
if [ ! -d "$in_zip" ]; then
    fail "the zip has no folder $folder"
    exit 1
fi
cmp -s "$in_zip/tavrolin.exe" "$exe" || fail "the zip's tavrolin.exe differs from $exe"

# Text with CR LF line ends, the same text as its source apart from those.
same_text() {
    local shipped=$1 source=$2 lines crlf
    if [ ! -f "$shipped" ]; then
        fail "the zip has no $(basename "$shipped")"
        return
    fi
    lines=$(wc -l <"$shipped")
    crlf=$(grep -c $'\r$' "$shipped" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] ||
        fail "$(basename "$shipped"): $crlf of $lines lines end in CR LF"
    if [ -n "$source" ]; then
        tr -d '\r' <"$shipped" | cmp -s - "$source" ||
            fail "$(basename "$shipped") is not the text of $source"
    fi
}
same_text "$in_zip/LICENSE.txt" "$license"
same_text "$in_zip/LICENSE-freeglut.txt" "$freeglut_license"
same_text "$in_zip/README.txt" ""
[ -f "$in_zip/README.txt" ] || exit 1
grep -q "Tavrolin $version" "$in_zip/README.txt" || fail "README.txt does not name Tavrolin $version"
if grep -q '@[A-Za-z_]*@' "$in_zip/README.txt"; then
    fail "README.txt has a placeholder left: $(grep -o '@[A-Za-z_]*@' "$in_zip/README.txt" | head -n 1)"
fi
for name in tavrolin.exe LICENSE.txt LICENSE-freeglut.txt; do
    grep -q "$name" "$in_zip/README.txt" || fail "README.txt does not mention $name"
done

[ $failures -eq 0 ] || exit 1
echo "the program and the zip are as shipped"
