#!/bin/bash
# Starts the program on a gallery file on an X server of its own and prints how long it took
# from the start until the gallery window was on the screen, then leaves a screenshot of it.
#
#   bench/window-visible.sh [path/to/kardwerk] GALLERY.pxk [SCREENSHOT.png]
#
# The moment comes from build/bench/kardwerk_map_watch, which listens for the window's map
# notice rather than asking the server again and again: a loop of xdotool calls took one of the
# two processors from the program it timed. Needs Xvfb, xdotool and ImageMagick's import
# (Debian: xvfb, xdotool, imagemagick). RUNS (default 5) starts are made; the times of each and
# their median are printed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$here/../build/app/kardwerk
watch=${MAP_WATCH:-$here/../build/bench/kardwerk_map_watch}
[ -x "$watch" ] || { echo "build kardwerk_map_watch first (a build with benchmarks)" >&2; exit 1; }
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
    coproc WATCH { timeout 20 "$watch" "Галерея "; }
    # Bash drops the coprocess's descriptors once it ends; a copy of its own keeps the answer.
    exec {answer}<&"${WATCH[0]}"
    read -r ready <&"$answer"
    [ "$ready" = ready ] || { echo "the watcher did not start" >&2; exit 1; }
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb "$program" "$gallery" > "$home/log" 2>&1 &
    pid=$!
    if ! read -r mapped <&"$answer"; then
        echo "no window in 20 s" >&2
        cat "$home/log" >&2
        exit 1
    fi
    wait "$WATCH_PID" 2> /dev/null || true
    exec {answer}<&-
    times+=($(((mapped - start) / 1000000)))
    if [ "$run" -eq $((runs - 1)) ]; then
        sleep 0.5
        window=$(xdotool search --onlyvisible --name "$title" | head -n 1)
        import -window "$window" "$shot"
    fi
    kill "$pid"
    wait "$pid" 2> /dev/null || true
done
printf 'window visible after (ms): %s\n' "${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median: %.3f s\n", a[int((NR + 1) / 2)] / 1000 }'
