#!/bin/sh
# Runs a command on an X server of its own (Xvfb, 1600 x 1000) whose windows Openbox manages,
# with Qt on its xcb platform: what depends on a window manager (stacking, focus, modality,
# frames) shows only there. The server listens on an abstract socket and takes no lock file, and
# Openbox's home is a temporary folder, so nothing is left outside that folder.
set -eu
work=$(mktemp -d "${TMPDIR:-/tmp}/kardwerk-wm.XXXXXX")
server=
manager=
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkfifo "$work/display"
Xvfb -displayfd 3 -nolock -nolisten tcp -nolisten unix -screen 0 "${KARDWERK_WM_SCREEN:-1600x1000x24}" \
    3>"$work/display" 2>"$work/xvfb.log" &
server=$!
read -r number <"$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"
openbox --sm-disable --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
manager=$!
tries=0
until [ -e "$work/ready" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$manager" 2>/dev/null; then
        echo "Openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.05
done

export QT_QPA_PLATFORM=xcb
# No session bus: the tests need none, and without an address libdbus would try to start one
# for the display (and keep what the failed try allocated).
export DBUS_SESSION_BUS_ADDRESS=disabled:
status=0
"$@" || status=$?
exit "$status"
