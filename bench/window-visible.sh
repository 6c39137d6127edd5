#!/bin/bash
# Starts the program on a gallery file on an X server of its own and prints how long it took
# from the start until the gallery window was on the screen, then leaves a screenshot of it.
#
#   bench/window-visible.sh [path/to/kardwerk] GALLERY.pxk [SCREENSHOT.png]
#
# Needs Xvfb, xdotool, xwininfo and ImageMagick's import (Debian: xvfb, xdotool, x11-utils,
# imagemagick). RUNS (default 5) starts are made; the times of each and their median are printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$here/../build/app/kardwerk
if [ $# -ge 2 ] && [ -x "$1" ]; then
    program=$1
    shift
fi
gallery=${1:?a gallery file}
shot=${2:-window-visible.png}
runs=${RUNS:-5}

# The first display number no other server holds.
for ((n = 90; n < 190; n++)); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
display=:$n
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
trap 'kill $xvfb 2> /dev/null; rm -rf "$home"' EXIT
export DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/.config
for _ in $(seq 200); do DISPLAY=$display xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
DISPLAY=$display xdpyinfo > /dev/null 2>&1 || { echo "the X server did not start" >&2; exit 1; }

# The gallery window's title begins so; the main window's does not.
title='^Галерея '
times=()
for ((run = 0; run < runs; run++)); do
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb "$program" "$gallery" > "$home/log" 2>&1 &
    pid=$!
    window=""
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --name "$title" 2> /dev/null | head -n 1 || true)
        if [ -n "$window" ] && ! xwininfo -id "$window" 2> /dev/null | grep -q IsViewable; then
            window=""
        fi
        [ $(($(date +%s%N) - start)) -gt 20000000000 ] && { echo "no window in 20 s" >&2; cat "$home/log" >&2; exit 1; }
    done
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
    [ "$run" -eq $((runs - 1)) ] && sleep 0.5 && import -window "$window" "$shot"
    kill "$pid"
    wait "$pid" 2> /dev/null || true
done
printf 'window visible after (ms): %s\n' "${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median: %.3f s\n", a[int((NR + 1) / 2)] / 1000 }'
