#!/usr/bin/env bash
# Frames per second of the web page (build/web/tavrolin.html) against the
# same scene drawn with plain WebGL (plain_webgl.html), both in Chromium with
# WebGL in software, one after the other in alternating order, in a private
# Xvfb. Each start gets a fresh profile; its frames are read from the
# requests the page sends with "?frames" to a local web server.
#
# Usage: bench/web_rate/plain_ratio.sh [ROUNDS [SECONDS]]   (default 5 rounds of 8 s)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-5} span=${2:-8}
if [ -z "${PLAIN_RATIO_DISPLAY:-}" ]; then
    exec env PLAIN_RATIO_DISPLAY=1 scripts/lib/xserver run -- "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
cp ${PAGE:-build/web/tavrolin.html} bench/web_rate/plain_webgl.html "$work"
python3 -u -m http.server --bind 127.0.0.1 --directory "$work" 0 >"$work/port" 2>"$work/log" &
server=$!
until grep -q 'port' "$work/port"; do sleep 0.1; done
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/port")

# The latest "count ms" the page reported since line $2 of the log.
latest() {
    tail -n +"$2" "$work/log" | grep -o "GET /$1?frames.*\|GET /frames?count=[0-9]*&ms=[0-9]*" |
        sed -n 's/.*count=\([0-9]*\)&ms=\([0-9]*\).*/\1 \2/p' | tail -n 1
}

measure() {
    local page=$1 from first last profile
    from=$(($(wc -l <"$work/log") + 1))
    profile=$(mktemp -d)
    setsid chromium --user-data-dir="$profile" --no-first-run --no-default-browser-check \
        --disable-background-networking --disable-component-update --disable-sync \
        --password-store=basic --enable-unsafe-swiftshader --use-angle=swiftshader \
        --disable-backgrounding-occluded-windows --disable-renderer-backgrounding \
        --disable-background-timer-throttling --window-position=0,0 --window-size=700,500 \
        --no-sandbox --test-type --app="http://127.0.0.1:$port/$page?frames" \
        >/dev/null 2>&1 &
    local browser=$!
    first=""
    for _ in $(seq 600); do
        first=$(latest "$page" "$from")
        [ -n "$first" ] && [ "${first% *}" -ge 30 ] && break
        sleep 0.1
    done
    sleep "$span"
    last=$(latest "$page" "$from")
    kill -- -"$browser" 2>/dev/null || true
    wait "$browser" 2>/dev/null || true
    rm -rf "$profile"
    awk -v a="$first" -v b="$last" 'BEGIN { split(a, x, " "); split(b, y, " ");
        printf "%.2f\n", (y[1] - x[1]) * 1000 / (y[2] - x[2]) }'
}

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores;" \
    "load $(cut -d' ' -f1-3 /proc/loadavg); $(chromium --version 2>/dev/null)"
ratios=()
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="tavrolin.html plain_webgl.html"; else order="plain_webgl.html tavrolin.html"; fi
    declare -A fps=()
    for page in $order; do fps[$page]=$(measure "$page"); done
    ratio=$(awk -v a="${fps[tavrolin.html]}" -v b="${fps[plain_webgl.html]}" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    echo "round $round  page ${fps[tavrolin.html]} frames/s  plain WebGL ${fps[plain_webgl.html]} frames/s  ratio $ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
    m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "median ratio page / plain: %.3f\n", m }'
