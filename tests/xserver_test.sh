#!/usr/bin/env bash
# The private X servers never outlive the process they were started for:
# killed with SIGKILL (as ctest does at a time-out) or SIGTERM, the
# process takes its server, its window manager and every program on that
# display with it, including one that left the process group. Two servers
# started at once get two displays. A script's own server (start_xvfb) ends
# with the script.
#
#   xserver_test.sh XSERVER
set -euo pipefail
xserver=$1
work=$(mktemp -d)
cleanup() {
    # Whatever a failed check leaves running.
    pkill -KILL -f "tavrolin-xserver-test-$$" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, at most SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

answers() { xdpyinfo -display "$1" >/dev/null 2>&1; }
gone() { ! answers "$1"; }
dead() { ! kill -0 "$1" 2>/dev/null; }
has_manager() {
    xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# check NAME SIGNAL [--openbox]: a command under the server that writes its
# display and the pid of a program it started in a session of its own (as
# Wine's server and browsers do), then waits; killed with SIGNAL, it must
# take everything with it.
check() {
    local name=$1 signal=$2
    shift 2
    local out=$work/$name
    "$xserver" run "$@" -- bash -c '
        setsid sleep 300 </dev/null >/dev/null 2>&1 &
        echo "$DISPLAY $!" >"$0.tmp" && mv "$0.tmp" "$0"
        exec -a "tavrolin-xserver-test-'$$'" sleep 300' "$out" &
    local runner=$!
    wait_for 30 test -s "$out" || fail "$name: the command did not start under a server"
    local display detached
    read -r display detached <"$out"
    answers "$display" || fail "$name: $display does not answer"
    if [ "${1:-}" = --openbox ]; then
        wait_for 10 has_manager "$display" || fail "$name: no window manager on $display"
    fi
    kill -0 "$detached" || fail "$name: the detached program did not start"

    kill "-$signal" "$runner"
    wait "$runner" 2>/dev/null || true
    wait_for 15 gone "$display" || fail "$name: $display still answers 15 s after SIG$signal"
    wait_for 15 dead "$detached" ||
        fail "$name: a program on $display outlived its server (pid $detached)"
    [ ! -e "/tmp/.X${display#:}-lock" ] || fail "$name: the lock of $display is left behind"
    echo "ok: $name: $display and its programs ended after SIG$signal"
}

check killed KILL
check terminated TERM
check managed KILL --openbox

# Two at once: each gets a display of its own.
"$xserver" run -- bash -c 'echo "$DISPLAY" >"$0"; sleep 300' "$work/first" &
first=$!
"$xserver" run -- bash -c 'echo "$DISPLAY" >"$0"; sleep 300' "$work/second" &
second=$!
wait_for 30 test -s "$work/first" -a -s "$work/second" || fail "two servers did not both start"
[ "$(cat "$work/first")" != "$(cat "$work/second")" ] ||
    fail "two servers share display $(cat "$work/first")"
answers "$(cat "$work/first")" && answers "$(cat "$work/second")" ||
    fail "one of two servers does not answer"
kill -KILL "$first" "$second"
wait "$first" "$second" 2>/dev/null || true
wait_for 15 gone "$(cat "$work/first")" && wait_for 15 gone "$(cat "$work/second")" ||
    fail "two servers: one outlived its process"
echo "ok: two servers at once on $(cat "$work/first") and $(cat "$work/second")"

# A script's own server (start_xvfb of scripts/lib/common.sh, through
# xserver start): DISPLAY is set as soon as the server answers, and the
# server ends with the script.
common=$(dirname "$xserver")/common.sh
bash -c '. "$1"; start_xvfb; echo "$DISPLAY" >"$2.tmp" && mv "$2.tmp" "$2"
    exec -a "tavrolin-xserver-test-'$$'" sleep 300' bash "$common" "$work/script" &
script=$!
wait_for 30 test -s "$work/script" || fail "start_xvfb gave the script no display within 30 s"
answers "$(cat "$work/script")" || fail "start_xvfb: $(cat "$work/script") does not answer"
kill -KILL "$script"
wait "$script" 2>/dev/null || true
wait_for 15 gone "$(cat "$work/script")" || fail "start_xvfb: the server outlived its script"
echo "ok: start_xvfb gave the script $(cat "$work/script"), which ended with it"

# A command's exit status comes back through the server's wrapper.
status=0
"$xserver" run -- sh -c 'exit 7' || status=$?
[ $status -eq 7 ] || fail "the wrapper returned $status for a command that exited with 7"
echo "ok: exit status passed on"
