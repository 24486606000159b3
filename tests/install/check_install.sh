#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop gets: the
# program, a valid desktop entry that starts it and names an installed icon,
# the icon at every size, a manual page that renders without a warning, and
# the licence.
# Usage: check_install.sh SOURCE_DIR BUILD_DIR WORK_DIR BINDIR MANDIR DATADIR DATAROOTDIR SIZE...
set -euo pipefail
source=$1 build=$2 work=$3 bindir=$4 mandir=$5 datadir=$6 datarootdir=$7
shift 7
sizes=("$@")
. "$(dirname "$0")/common.sh"
prefix=$work/prefix

rm -rf "$prefix" "$work/renderings"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

program=$prefix/$bindir/tavrolin
manpage=$prefix/$mandir/man6/tavrolin.6.gz
desktop=$prefix/$datadir/applications/tavrolin.desktop
copyright=$prefix/$datarootdir/doc/tavrolin/copyright

# Exactly the files meant to be installed, nothing else (no libraries, no
# test programs, no uncompressed manual page).
expected=$(expected_files "$bindir" "$mandir" "$datadir" "$datarootdir" "${sizes[@]}")
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from those expected:
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
[ -x "$program" ] || fail "$program is not an executable file"

check_icons "$prefix/$datadir/icons/hicolor" "$work" "${sizes[@]}"

# Desktop entry: valid without a single warning, and its Exec names the
# installed program.
if [ -f "$desktop" ]; then
    validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
    [ -z "$validation" ] || fail "desktop-file-validate reports: $validation"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    command=${exec_line%% *}
    [ -n "$command" ] && [ -x "$prefix/$bindir/$command" ] ||
        fail "Exec=$exec_line does not name the installed program"
    grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry asks for a terminal"
    # The icon is named by its theme name, which the hicolor theme resolves.
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon" = tavrolin ] || fail "the desktop entry names the icon '$icon', not tavrolin"
else
    fail "no desktop entry at $desktop"
fi

# Manual page: gzipped the way Debian asks; groff with every warning enabled
# must stay silent; man renders it to text with the whatis line that apropos
# and mandb read.
if [ -f "$manpage" ]; then
    check_max_gzip "$manpage"
    warnings=$(zcat "$manpage" | groff -man -ww -z 2>&1) || fail "groff failed on $manpage"
    [ -z "$warnings" ] || fail "groff warns about $manpage: $warnings"

    export LC_ALL=C MANWIDTH=80
    text=$(man -l "$manpage" 2>"$work/man.err") || fail "man -l failed"
    [ -s "$work/man.err" ] && fail "man -l printed: $(cat "$work/man.err")"
    name_line=$(sed -n '/^NAME$/{n;p;q}' <<<"$text")
    grep -Eq '^ +tavrolin - [a-z].+' <<<"$name_line" ||
        fail "no NAME line 'tavrolin - ...' in the rendered page (got '$name_line')"
    whatis=$(lexgrog "$manpage") || fail "lexgrog cannot parse the NAME section"
    grep -q '"tavrolin - ' <<<"$whatis" || fail "lexgrog finds no whatis entry: $whatis"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS MOUSE 'EXIT STATUS' NOTES; do
        grep -qx "$section" <<<"$text" || fail "no $section section in the manual page"
    done
    # Every GLUT option that the program passes on is in the synopsis.
    synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$text")
    for option in -display -geometry -iconic -direct -indirect -gldebug -sync; do
        grep -q -- "[[|]$option[]| ]" <<<"$synopsis" ||
            fail "the synopsis does not list $option"
    done
else
    fail "no manual page at $manpage"
fi

# Licence: the copyright file names the holder and carries the text of
# LICENSE, in Debian's machine-readable format (continuation lines indented
# by one space, empty lines written as " .").
if [ -f "$copyright" ]; then
    head -n 1 "$copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file does not start with the machine-readable Format line"
    holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
    grep -qx "Copyright: $holder" "$copyright" ||
        fail "the copyright file lacks 'Copyright: $holder'"
    licence=$(sed -n '/^Permission/,$p' "$source/LICENSE")
    # The text follows the last 'License: Expat' line, which opens the
    # stand-alone licence paragraph.
    paragraph=$(tac "$copyright" | sed '/^License: Expat$/q' | tac | tail -n +2)
    unindented=$(grep -vn '^ ' <<<"$paragraph") &&
        fail "lines of the licence paragraph that do not start with a space: $unindented"
    blank=$(grep -n '^[[:space:]]*$' <<<"$paragraph") &&
        fail "blank lines (that end the paragraph) instead of ' .' in the licence: $blank"
    installed=$(sed 's/^ \.$//; s/^ //' <<<"$paragraph")
    [ "$installed" = "$licence" ] || fail "the licence in the copyright file differs from LICENSE:
$(diff <(echo "$licence") <(echo "$installed"))"
else
    fail "no copyright file at $copyright"
fi
check_max_gzip "$prefix/$datarootdir/doc/tavrolin/changelog.Debian.gz"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Installed into $prefix: program, desktop entry, icons, manual page and licence check out"
