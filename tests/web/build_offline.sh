#!/usr/bin/env bash
# Builds the web page with no network: in a network namespace of its own,
# where the only interface is a loopback that is down, so that any download
# the build tried would fail it.
#
#   build_offline.sh SOURCE_DIR OUTPUT_DIR
#
# Says "skipped: ..." and succeeds where the machine gives a process no
# network namespace (unshare -n as root, unshare -rn as a user).
set -euo pipefail
source=$1 out=$2

if unshare -n true 2>/dev/null; then
    isolate=(unshare -n)
elif unshare -rn true 2>/dev/null; then
    isolate=(unshare -rn)
else
    echo "skipped: this machine allows no network namespace (unshare -n), so the build's" \
        "independence from the network cannot be shown here"
    exit 0
fi

rm -rf "$out" "$out-obj"
start=$SECONDS
"${isolate[@]}" bash -euo pipefail -c '
    interfaces=$(awk "NR > 2 { sub(\":\", \"\", \$1); print \$1 }" /proc/net/dev | tr "\n" " ")
    if [ "$interfaces" != "lo " ]; then
        echo "the namespace has network interfaces: $interfaces" >&2
        exit 1
    fi
    echo "network interfaces: $interfaces(down)"
    exec "$1/scripts/web" "$2"' build "$source" "$out"
if [ ! -s "$out/tavrolin.html" ]; then
    echo "the offline build made no $out/tavrolin.html" >&2
    exit 1
fi
grep -q "base64,AGFzbQ" "$out/tavrolin.html" || { echo "tavrolin.html holds no WebAssembly" >&2; exit 1; }
echo "built without network in $((SECONDS - start)) s"
