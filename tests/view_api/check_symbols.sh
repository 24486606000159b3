#!/usr/bin/env bash
# The names the view module's library defines for the linker, read with nm,
# against the functions its public header declares:
# - an archive defines every declared function under its C name, and besides
#   them only names inside the module's C++ namespace, tavrolin (sanitizer
#   builds add an ODR indicator named after such a global);
# - a shared library exports exactly the declared functions, besides the
#   bounds of its data that GNU ld marks in every one (_edata, _end,
#   __bss_start).
# Usage: check_symbols.sh HEADER LIBRARY...
set -euo pipefail
header=$1
shift
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The declared functions: each declaration starts a line with the export
# mark and names its function before the first parenthesis.
declared=$(sed -n 's/^TAVROLIN_VIEW_API [^(]*[ *]\(view[A-Za-z]*\)(.*/\1/p' "$header" | sort)
[ "$(wc -l <<<"$declared")" -ge 20 ] || fail "found only these functions in $header: $declared"

for library in "$@"; do
    case $library in
    *.a) defined=$(nm -g --defined-only "$library" | awk 'NF == 3 {print $2, $3}' | sort -k2) ;;
    *.so*) defined=$(nm -D --defined-only "$library" | awk 'NF == 3 {print $2, $3}' | sort -k2) ;;
    *) fail "$library is neither an archive nor a shared library"; continue ;;
    esac
    [ -n "$defined" ] || { fail "$library defines nothing"; continue; }
    while read -r name; do
        grep -qx "T $name" <<<"$defined" || fail "$library does not define $name as a C function"
    done <<<"$declared"
    while read -r type name; do
        grep -qx "$name" <<<"$declared" && continue
        case $library:$name in
        *.a:_ZN8tavrolin* | *.a:__odr_asan._ZN8tavrolin*) continue ;;
        *.so*:_edata | *.so*:_end | *.so*:__bss_start) [ "$type" != T ] && continue ;;
        esac
        fail "$library defines $type $name ($(c++filt "$name")), outside the module's names"
    done <<<"$defined"
done

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "$* define(s) the $(wc -l <<<"$declared") functions of $header and no other global names"
