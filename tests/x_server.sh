#!/usr/bin/env bash
# Starts and stops the test suite's own X server, so that the GL and
# end-to-end tests never send input to the user's desktop.
#
#   x_server.sh start STATE DISPLAY [openbox]
#   x_server.sh stop STATE
#
# start runs Xvfb on DISPLAY (":N"), detached from ctest, waits until it
# answers and, with "openbox", starts the openbox window manager on it (with
# the settings of openbox.xml) and waits until the manager has taken the
# screen. The process ids go to the
# file STATE; stop ends exactly those processes.
set -euo pipefail
action=$1 state=$2

# Ends the processes recorded in STATE, if they are still the ones we started.
stop_recorded() {
    [ -f "$state" ] || return 0
    local pid name
    while read -r pid name; do
        if [ -r "/proc/$pid/comm" ] && [ "$(cat "/proc/$pid/comm")" = "$name" ]; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
        fi
    done <"$state"
    rm -f "$state"
}

case $action in
stop)
    stop_recorded
    ;;
start)
    display=$3 manager=${4:-}
    # A server left behind by an interrupted run of this build.
    stop_recorded
    number=${display#:}
    if [ -e "/tmp/.X$number-lock" ]; then
        echo "display $display is taken by another X server (/tmp/.X$number-lock);" \
            "re-run ctest, which picks a free display at start" >&2
        exit 1
    fi
    log=$state.log
    setsid Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        </dev/null >"$log" 2>&1 &
    echo "$! Xvfb" >"$state"
    deadline=$((SECONDS + 30))
    until xdpyinfo -display "$display" >/dev/null 2>&1; do
        if [ $SECONDS -ge $deadline ]; then
            echo "Xvfb on $display did not answer within 30 s:" >&2
            cat "$log" >&2
            stop_recorded
            exit 1
        fi
        sleep 0.1
    done
    echo "Xvfb answers on $display"
    if [ "$manager" = openbox ]; then
        command -v openbox >/dev/null || {
            echo "openbox is missing: apt-get install openbox (scripts/test installs it)" >&2
            stop_recorded
            exit 1
        }
        DISPLAY=$display setsid openbox --sm-disable \
            --config-file "$(dirname "$0")/openbox.xml" </dev/null >"$log.openbox" 2>&1 &
        echo "$! openbox" >>"$state"
        # A window manager announces itself with _NET_SUPPORTING_WM_CHECK on
        # the root window once it manages the screen.
        until xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            grep -q 'window id'; do
            if [ $SECONDS -ge $deadline ]; then
                echo "openbox did not take $display within 30 s:" >&2
                cat "$log.openbox" >&2
                stop_recorded
                exit 1
            fi
            sleep 0.1
        done
        echo "openbox manages $display"
    fi
    ;;
*)
    echo "usage: $0 start STATE DISPLAY [openbox] | stop STATE" >&2
    exit 2
    ;;
esac
