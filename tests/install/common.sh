# Shared by the install checks: what an installed Tavrolin consists of, and
# checks of the icon and the compressed files. Sourced by the scripts here.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expected_files BINDIR MANDIR DATADIR DATAROOTDIR SIZE...: prints, sorted,
# every file an install holds, relative to its prefix.
expected_files() {
    local bindir=$1 mandir=$2 datadir=$3 datarootdir=$4 size
    shift 4
    {
        echo "$bindir/tavrolin"
        echo "$mandir/man6/tavrolin.6.gz"
        echo "$datadir/applications/tavrolin.desktop"
        echo "$datarootdir/doc/tavrolin/copyright"
        echo "$datarootdir/doc/tavrolin/changelog.Debian.gz"
        echo "$datarootdir/lintian/overrides/tavrolin"
        echo "$datadir/icons/hicolor/scalable/apps/tavrolin.svg"
        for size in "$@"; do
            echo "$datadir/icons/hicolor/${size}x${size}/apps/tavrolin.png"
        done
    } | sort
}

# png_size FILE: prints "WIDTHxHEIGHT" read from the PNG header, or nothing
# when FILE is not a PNG.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || return 0
    local width height
    width=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
    height=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
    echo "${width}x${height}"
}

# check_icons HICOLOR_DIR WORK_DIR SIZE...: the SVG is there, and every PNG is
# a PNG of the size its directory names that looks like the SVG rendered at
# that size (so a PNG left behind after an edit of the SVG is caught).
check_icons() {
    local hicolor=$1 work=$2 size png rendered differing
    shift 2
    local svg=$hicolor/scalable/apps/tavrolin.svg
    if [ ! -f "$svg" ]; then
        fail "no scalable icon at $svg"
        return
    fi
    mkdir -p "$work/renderings"
    for size in "$@"; do
        png=$hicolor/${size}x${size}/apps/tavrolin.png
        if [ ! -f "$png" ]; then
            fail "no ${size}x${size} icon at $png"
            continue
        fi
        [ "$(png_size "$png")" = "${size}x${size}" ] ||
            fail "$png claims ${size}x${size} but is '$(png_size "$png")' ($(file -b "$png"))"
        rendered=$work/renderings/$size.png
        rsvg-convert --width "$size" --height "$size" --format png --output "$rendered" "$svg" ||
            { fail "rsvg-convert cannot render $svg at $size"; continue; }
        # Pixels whose colour differs by more than 3 % in any channel; a few
        # are allowed for a different version of the renderer.
        # (ImageMagick 7 adds the fraction in brackets after the count.)
        differing=$(compare -metric AE -fuzz 3% "$png" "$rendered" null: 2>&1) || true
        differing=${differing%% *}
        [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le $((size * size / 100)) ] ||
            fail "$png differs from the SVG rendered at $size px in $differing pixels (run scripts/icons)"
    done
}

# check_max_gzip FILE: gzip data compressed at the highest level (-9) with
# neither a file name nor a time stamp (-n), as Debian asks of manual pages
# and changelogs.
check_max_gzip() {
    local header
    header=$(od -An -tx1 -N10 "$1" | tr -d ' \n')
    [ "${header:0:6}" = 1f8b08 ] || { fail "$1 is not gzip data"; return; }
    local flags=${header:6:2} mtime=${header:8:8} extra=${header:16:2}
    [ $((0x$flags & 0x08)) -eq 0 ] || fail "$1 keeps the original file name (gzip without -n)"
    [ "$mtime" = 00000000 ] || fail "$1 keeps a time stamp (gzip without -n)"
    [ "$extra" = 02 ] || fail "$1 is not compressed at the highest level (gzip without -9)"
}
