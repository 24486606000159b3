#!/usr/bin/env bash
# cpack must refuse a build that is not a plain Release one (a Debug or a
# sanitizer build), before it builds or packages anything.
# Usage: check_package_guard.sh CPACK_CONFIG WORK_DIR
set -euo pipefail
config=$1 work=$2
out=$work/out
rm -rf "$out"
mkdir -p "$work"
if cpack -G DEB --config "$config" -B "$out" >"$work/cpack.log" 2>&1; then
    echo "FAIL: cpack packaged this build:" >&2
    cat "$work/cpack.log" >&2
    exit 1
fi
if ! grep -q 'package a Release' "$work/cpack.log"; then
    echo "FAIL: cpack failed, but not for the build type:" >&2
    cat "$work/cpack.log" >&2
    exit 1
fi
if compgen -G "$out/*.deb" >/dev/null; then
    echo "FAIL: a package was left in $out" >&2
    exit 1
fi
echo "cpack refuses this build: $(grep -m1 -o 'This build [^;]*' "$work/cpack.log")"
