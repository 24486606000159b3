#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop gets: the
# program, a valid desktop entry that starts it, and a manual page that
# renders without a warning.
# Usage: check_install.sh BUILD_DIR WORK_DIR BINDIR MANDIR DATADIR
set -euo pipefail
build=$1 work=$2 bindir=$3 mandir=$4 datadir=$5
prefix=$work/prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$prefix"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

program=$prefix/$bindir/tavrolin
manpage=$prefix/$mandir/man6/tavrolin.6
desktop=$prefix/$datadir/applications/tavrolin.desktop

# Exactly these three files, nothing else (no libraries, no test programs).
expected=$(printf '%s\n' "$program" "$manpage" "$desktop" | sort)
actual=$(find "$prefix" -type f -o -type l | sort)
[ "$actual" = "$expected" ] || fail "installed files differ from the expected three:
$actual"
[ -x "$program" ] || fail "$program is not an executable file"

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
else
    fail "no desktop entry at $desktop"
fi

# Manual page: groff with every warning enabled must stay silent; man renders
# it to text with the whatis line that apropos and mandb read.
if [ -f "$manpage" ]; then
    warnings=$(groff -man -ww -z "$manpage" 2>&1) || fail "groff failed on $manpage"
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

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Installed into $prefix: program, desktop entry and manual page check out"
