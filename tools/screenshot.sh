#!/bin/sh
# Takes docs/screenshot.png: the real program under a virtual X display (Xvfb) with a picture
# opened through its own file dialog and a finished card over it; then docs/gallery.png: the
# program started with a gallery made by kardwerk-cli, whose gallery window must show the first
# card pixel for pixel as `kardwerk-cli compose` makes it (the script fails otherwise).
#
#   tools/screenshot.sh [build folder] [output.png] [gallery output.png]
#
# Needs Xvfb, xdotool and ImageMagick (import, convert); installs them with apt-get when they
# are missing and the script runs as root.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
OUT=${2:-$ROOT/docs/screenshot.png}
GALLERY_OUT=${3:-$ROOT/docs/gallery.png}
PROGRAM=$BUILD/app/kardwerk
CLI=$BUILD/cli/kardwerk-cli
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

[ -x "$PROGRAM" ] && [ -x "$CLI" ] || { echo "screenshot.sh: build the program first ($PROGRAM)" >&2; exit 1; }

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
kill "$APP_PID" 2>/dev/null || true
wait "$APP_PID" 2>/dev/null || true
APP_PID=

# A gallery of six cards from the same picture, made by the command-line tool.
GALLERY="$WORK/Star Pilots.pxk"
"$CLI" gallery new "$GALLERY" --set SQ --template 0 >/dev/null
CARD_1="--x 40 --y 60 --game-name Star --game-name2 Pilots --center --game-number 4711 --type rare --light-caption"
# shellcheck disable=SC2086
"$CLI" gallery add "$GALLERY" "$WORK/sunset.jpg" $CARD_1 >/dev/null
# shellcheck disable=SC2086
"$CLI" compose "$WORK/sunset.jpg" -o "$WORK/card1.bmp" --set SQ --number 1 --template 0 $CARD_1 >/dev/null
for spot in "300 40 common" "520 200 unique" "700 380 common" "150 420 rare" "620 30 common"; do
    set -- $spot
    "$CLI" gallery add "$GALLERY" "$WORK/sunset.jpg" --x "$1" --y "$2" --type "$3" \
        --game-name "Star Pilots" --center --game-number 4711 >/dev/null
done
"$CLI" gallery lock "$GALLERY" 3 >/dev/null

cat >>"$WORK/Kardwerk.ini" <<INI
[Gallery]
Left=300
Top=20
Width=678
Height=498
INI
KARDWERK_SETTINGS="$WORK/Kardwerk.ini" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LANG=ru_RU.UTF-8 \
    "$PROGRAM" "$GALLERY" &
APP_PID=$!
wait_for_window "Галерея [SQ]"
sleep 1
GALLERY_WINDOW=$(find_window "Галерея [SQ]")
import -window "$GALLERY_WINDOW" "$WORK/gallery-window.png"

# The first place lies 4 pixels from the grid's left and top edges (678 wide: five columns, gap
# 4); below the menu bar, whose height the style decides, so every row under it is tried.
found=
for y in $(seq 4 80); do
    convert "$WORK/gallery-window.png" -crop "126x168+4+$y" +repage "$WORK/place.png"
    if [ "$(compare -metric AE "$WORK/place.png" "$WORK/card1.bmp" null: 2>&1)" = 0 ]; then
        found=$y
        break
    fi
done
[ -n "$found" ] || { echo "screenshot.sh: the gallery's first card differs from kardwerk-cli compose" >&2; exit 1; }
echo "screenshot.sh: the gallery shows card 1 pixel for pixel as kardwerk-cli composes it"

import -window root "$GALLERY_OUT"
echo "screenshot.sh: wrote $GALLERY_OUT"
