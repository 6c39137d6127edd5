#!/bin/sh
# Takes docs/screenshot.png: the real program under a virtual X display (Xvfb) with a picture
# opened through its own file dialog and a finished card over it.
#
#   tools/screenshot.sh [build folder] [output.png]
#
# Needs Xvfb, xdotool and ImageMagick (import, convert); installs them with apt-get when they
# are missing and the script runs as root.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/screenshot.png}
PROGRAM=$BUILD/app/kardwerk
DISPLAY_NUMBER=${SCREENSHOT_DISPLAY:-:97}

need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y "$2" >/dev/null
    else
        echo "screenshot.sh: $1 is missing (Debian package $2)" >&2
        exit 1
    fi
}
need Xvfb xvfb
need xdotool xdotool
need import imagemagick
need convert imagemagick

[ -x "$PROGRAM" ] || { echo "screenshot.sh: build the program first ($PROGRAM)" >&2; exit 1; }

WORK=$(mktemp -d)
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# A picture with something to look at: a fractal landscape of colours.
convert -size 900x640 -seed 7 plasma:orange-navy -blur 0x1 "$WORK/sunset.jpg"

# The card's attributes and the windows' places, as a previous run would have left them.
cat >"$WORK/Kardwerk.ini" <<INI
[Window]
Maximized=0
Left=8
Top=8
Width=640
Height=480
[Properties]
TemplateIndex=0
FormLeft=660
FormTop=8
GameName1=Star Pilots
GameName2=
SetName=SQ
CardNumber=7
ShowCompiled=1
SetNameLight=1
CardNumberLight=1
FrameLight=0
HeaderLight=1
GameNameCentered=1
CardType=1
GameNumber=4711
Shrinked=0
PathPictures=$WORK
[Preview]
Left=810
Top=8
PreviewVisible=1
INI

Xvfb "$DISPLAY_NUMBER" -screen 0 1000x540x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY="$DISPLAY_NUMBER"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

KARDWERK_SETTINGS="$WORK/Kardwerk.ini" QT_QPA_PLATFORM=xcb LANG=ru_RU.UTF-8 "$PROGRAM" &
APP_PID=$!

# The window whose title contains the text (xdotool's own search misses Cyrillic titles).
find_window() {
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        case "$(xdotool getwindowname "$id" 2>/dev/null)" in
            *"$1"*) echo "$id"; return 0 ;;
        esac
    done
    return 1
}
wait_for_window() {
    for _ in $(seq 100); do
        find_window "$1" >/dev/null && return 0
        sleep 0.1
    done
    echo "screenshot.sh: no window named '$1'" >&2
    exit 1
}
wait_for_window "VX Pixmint Kardwerk"
MAIN=$(find_window "VX Pixmint Kardwerk")
xdotool windowfocus --sync "$MAIN"
sleep 0.5

# Open the picture the way a user does: Ctrl+O, type the name, Enter.
xdotool key ctrl+o
wait_for_window "Открыть изображение"
sleep 0.5
xdotool type --delay 20 "$WORK/sunset.jpg"
xdotool key Return
wait_for_window "sunset.jpg"
sleep 0.5

# Place the card with a double-click on the picture, then nudge it with the arrow keys.
xdotool mousemove 300 250 click --repeat 2 --delay 80 1
sleep 0.3
for _ in 1 2 3; do xdotool key Right; done
sleep 1

mkdir -p "$(dirname "$OUT")"
import -window root "$OUT"
echo "screenshot.sh: wrote $OUT"
