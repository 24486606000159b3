# Shared by the scripts: installing Debian packages and a private X display.

# ensure_packages PKG...: installs the missing ones with apt-get when run as
# root; otherwise prints the command to run and exits 1.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing with apt-get (after reading the package lists again): ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# The packages every build needs.
BUILD_PACKAGES=(cmake g++ make freeglut3-dev libgl-dev libgl1-mesa-dri)

# start_xvfb [--openbox]: starts a private X server (scripts/lib/xserver) for
# this script and exports DISPLAY. The display is never the user's own, and
# the server ends when the script does, however it ends.
start_xvfb() {
    local display
    display=$("$(dirname "${BASH_SOURCE[0]}")/xserver" start "$@" $$) || {
        echo "could not start a private X server" >&2
        return 1
    }
    DISPLAY=$display
    export DISPLAY
}

# wait_for_window PID TITLE SECONDS: waits until the program PID shows a
# visible window named TITLE and sets WINDOW to its id. Returns 1 if the
# program ended first, 2 if no window appeared within SECONDS.
wait_for_window() {
    local pid=$1 title=$2 deadline=$((SECONDS + $3))
    WINDOW=
    until [ -n "$WINDOW" ]; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $SECONDS -lt $deadline ] || return 2
        sleep 0.1
        WINDOW=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
    done
}

# use_ccache: from here on, every compiler the scripts' CMake builds start
# (g++, MinGW-w64's, Emscripten's em++, those of freeglut's builds) goes
# through ccache, into one cache outside the clone that every clone of the
# project shares: TAVROLIN_CCACHE_DIR, else CCACHE_DIR, else
# ${XDG_CACHE_HOME:-~/.cache}/tavrolin/ccache. Paths under the source tree
# are hashed relative to it and the build folder is not hashed, so a clone
# of the same commit in another folder finds the first one's objects.
# CCACHE_ARGS holds the options that put ccache into a build tree that was
# configured without it. Without ccache, the builds run without it.
# Usage: use_ccache [SOURCE_DIR]   (default: the current folder)
CCACHE_ARGS=()
use_ccache() {
    command -v ccache >/dev/null || return 0
    CCACHE_DIR=${TAVROLIN_CCACHE_DIR:-${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrolin/ccache}}
    CCACHE_BASEDIR=$(cd "${1:-.}" && pwd)
    CCACHE_NOHASHDIR=1
    CMAKE_C_COMPILER_LAUNCHER=ccache
    CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_DIR CCACHE_BASEDIR CCACHE_NOHASHDIR CMAKE_C_COMPILER_LAUNCHER \
        CMAKE_CXX_COMPILER_LAUNCHER
    mkdir -p "$CCACHE_DIR"
    CCACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}
