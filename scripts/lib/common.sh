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
