#!/usr/bin/env bash
# A Wine prefix for running the Windows program, kept in a build tree: the
# Windows tests' and scripts/bench's.
#
#   wine_prefix.sh create  creates the prefix unless an earlier run has (this
#                          takes a while) and waits until Wine is done with it
#   wine_prefix.sh start   the same, then starts a wineserver and Wine's
#                          services, which stay up between programs
#   wine_prefix.sh stop    ends the prefix's wineserver and Wine processes
#
# WINEPREFIX names the prefix. The callers also set WINEDEBUG=-all (no debug
# output) and WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=": no
# offer to install Mono or Gecko, whose dialog would wait for an answer, and
# no menu entries or file types of Wine's in the user's home directory. Run it with DISPLAY naming a
# private X server: what Wine starts inherits it, and the server's end ends
# them too when the caller is killed.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX is not set}"
ready=$WINEPREFIX/.tavrolin-ready

create() {
    [ ! -e "$ready" ] || return 0
    # A prefix left half made by an interrupted run is made again.
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    echo "creating the Wine prefix $WINEPREFIX"
    wineboot --init
    wineserver -w
    touch "$ready"
}

case ${1:-} in
create)
    create
    ;;
start)
    create
    # Without -p the server ends a few seconds after each program, and the
    # next one waits for Wine's services to start again. The server and the
    # services that wineboot starts outlive this script: they must not hold
    # its output open.
    wineserver -k 2>/dev/null || true
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot </dev/null >/dev/null 2>&1
    echo "wineserver and Wine's services run for $WINEPREFIX"
    ;;
stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ;;
*)
    echo "usage: $0 create|start|stop" >&2
    exit 2
    ;;
esac
