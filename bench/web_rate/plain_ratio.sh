#!/usr/bin/env bash
# Frames per second of the web page (build/web/tavrolin.html) against the
# same scene drawn with plain WebGL (plain_webgl.html), both in Chromium with
# WebGL in software, one after the other in alternating order, in a private
# Xvfb. Each start gets a fresh profile; its frames are read from the
# requests the page sends with "?frames" to a local web server.
#
# Also the processor time per frame of all Chromium's processes, which a
# busy machine disturbs less than the frame rate.
#
# Usage: bench/web_rate/plain_ratio.sh [ROUNDS [SECONDS]]   (default 5 rounds of 8 s)
# PAGE=FILE measures another build of the page.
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

# Processor time, in clock ticks, of the processes in process group $1.
group_ticks() {
    cat /proc/[0-9]*/stat 2>/dev/null |
        awk -v g="$1" '{ sub(/^.*\) /, ""); if ($3 == g) t += $12 + $13 } END { print t + 0 }'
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
    local ticks0 ticks1
    ticks0=$(group_ticks "$browser")
    sleep "$span"
    ticks1=$(group_ticks "$browser")
    last=$(latest "$page" "$from")
    kill -- -"$browser" 2>/dev/null || true
    wait "$browser" 2>/dev/null || true
    rm -rf "$profile"
    # frames/s and CPU ms per frame (ticks of 10 ms)
    awk -v a="$first" -v b="$last" -v t="$((ticks1 - ticks0))" 'BEGIN { split(a, x, " ");
        split(b, y, " "); printf "%.2f %.1f\n", (y[1] - x[1]) * 1000 / (y[2] - x[2]),
        t * 10 / (y[1] - x[1]) }'
}

echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores;" \
    "load $(cut -d' ' -f1-3 /proc/loadavg); $(chromium --version 2>/dev/null)"
ratios=() cpu_ratios=()
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="tavrolin.html plain_webgl.html"; else order="plain_webgl.html tavrolin.html"; fi
    declare -A fps=()
    for page in $order; do fps[$page]=$(measure "$page"); done
    read -r page_fps page_cpu <<<"${fps[tavrolin.html]}"
    read -r plain_fps plain_cpu <<<"${fps[plain_webgl.html]}"
    ratio=$(awk -v a="$page_fps" -v b="$plain_fps" 'BEGIN { printf "%.3f", a / b }')
    cpu_ratio=$(awk -v a="$page_cpu" -v b="$plain_cpu" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    cpu_ratios+=("$cpu_ratio")
    echo "round $round  page $page_fps frames/s ($page_cpu CPU ms/frame)  plain WebGL $plain_fps" \
        "frames/s ($plain_cpu)  frame rate ratio $ratio  CPU/frame ratio $cpu_ratio"
done
median() {
    printf '%s\n' "$@" | sort -n | awk '{ r[NR] = $1 } END {
        printf "%.3f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
echo "median frame rate ratio page / plain: $(median "${ratios[@]}");" \
    "median CPU per frame ratio page / plain: $(median "${cpu_ratios[@]}")"
