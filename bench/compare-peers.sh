#!/bin/bash
# Times kardwerk-cli side by side with ImageMagick and libvips on the same photo-like pictures,
# with the same thread count, and prints the times and the ratios.
#
#   bench/compare-peers.sh [path/to/kardwerk-cli]
#
# Environment: THREADS (default: all cores), RUNS (best of, default 3), WORK (scratch folder,
# default a fresh folder in /dev/shm or /tmp, removed afterwards), DISK_WORK (a folder on the
# disk for the durable cases, default a fresh one in /var/tmp, removed afterwards), KARDWERK_CLI.
# Installs imagemagick and libvips-tools from Debian when they are missing (needs root or sudo).
#
# kardwerk-cli reads and writes 24-bit BMP and ImageMagick BMP; libvips is timed twice, on its
# own .v files and on binary PPM made from the same picture, which it reads and writes
# natively like a user's file. The "read + write" rows show what that costs each of them;
# "op alone" gives, for operations that keep the size, libvips' time for the operation on .v
# files alone against ours (each total less the program's own read + write). The last columns
# give the peak memory (maximum resident set, from /usr/bin/time) of ours and of libvips.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cli=${1:-${KARDWERK_CLI:-}}
if [ -z "$cli" ]; then
    for candidate in "$here"/../build*/cli/kardwerk-cli; do
        [ -x "$candidate" ] && cli=$candidate && break
    done
fi
[ -x "${cli:-}" ] || { echo "kardwerk-cli not found; give its path" >&2; exit 2; }

threads=${THREADS:-$(nproc)}
runs=${RUNS:-3}

install_peers() {
    local missing=()
    command -v vips > /dev/null || missing+=(libvips-tools)
    command -v convert-im6.q16 > /dev/null || command -v convert > /dev/null ||
        missing+=(imagemagick)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y -q "${missing[@]}" > /dev/null
}
install_peers
im=$(command -v convert-im6.q16 || command -v convert)

# The folders made here, removed at the end.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT
if [ -n "${WORK:-}" ]; then
    work=$WORK
    mkdir -p "$work"
else
    base=/tmp
    [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
    work=$(mktemp -d "$base/kardwerk-peers.XXXXXX")
    scratch+=("$work")
fi

export OMP_NUM_THREADS=$threads MAGICK_THREAD_LIMIT=$threads VIPS_CONCURRENCY=$threads

# Photo-like pictures: plasma clouds (smooth areas, soft edges) with a little sensor grain.
make_picture() {
    local w=$1 h=$2 name=$3
    [ -f "$work/$name.bmp" ] && return
    "$im" -seed 7 -size "${w}x${h}" plasma:fractal -blur 0x1 -attenuate 0.25 +noise Gaussian \
        -depth 8 -type TrueColor "BMP3:$work/$name.bmp"
    "$im" "$work/$name.bmp" -depth 8 "PPM:$work/$name.ppm"
    vips copy "$work/$name.ppm" "$work/$name.v"
}

# Best wall time in seconds of the command over $runs runs (a single run when it is slow) and
# the peak memory in MB of that run, as "seconds megabytes".
best_time() {
    local best="" memory="" t start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null 2>&1 ||
            { echo "failed: $*" >&2; echo "nan nan"; return; }
        end=$(date +%s%N)
        t=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then
            best=$t
            memory=$(tail -n 1 "$work/rss")
        fi
        [ "$t" -gt 5000 ] && break
    done
    awk -v ms="$best" -v kb="$memory" 'BEGIN { printf "%.3f %.0f", ms / 1000, kb / 1024 }'
}

# The kernel of a filter as a matrix file for vips and a kernel string for ImageMagick.
kernel_files() {
    local name=$1
    shift
    "$cli" filter unused "$name" --print-kernel "$@" > "$work/$name.mat"
    awk 'NR == 1 { printf "%sx%s:", $1, $2; next }
         { for (i = 1; i <= NF; i++) printf "%s%s", (n++ ? "," : ""), $i }' \
        "$work/$name.mat" > "$work/$name.im"
}

declare -A io
# row LABEL PICTURE OURS VIPS VIPS_PPM MAGICK, each run as "seconds megabytes": PICTURE names
# the read + write times to take off for "op alone", or is "-" when the output differs in size
# from the input.
row() {
    local label=$1 pic=$2 ours=$3 vips=$4 ppm=$5 magick=$6
    local io_o=-1 io_v=-1
    if [ "$pic" != "-" ]; then io_o=${io[$pic,ours]% *}; io_v=${io[$pic,vips]% *}; fi
    awk -v l="$label" -v ours="$ours" -v vips="$vips" -v ppm="$ppm" -v magick="$magick" \
        -v io_o="$io_o" -v io_v="$io_v" 'BEGIN {
        split(ours, o, " "); split(vips, v, " "); split(ppm, p, " "); split(magick, m, " ")
        if (o[1] + 0 <= 0) { printf "%-42s failed\n", l; exit }
        alone = (io_o >= 0 && o[1] - io_o > 0.001 && v[1] - io_v > 0) ? sprintf("%.2f", (v[1] - io_v) / (o[1] - io_o)) : "-"
        printf "%-42s %7.3f %7.3f %7.3f %7.3f %7.2f %7.2f %7.2f %6s %6s %6s %6s\n", l, o[1], v[1], p[1], m[1],
            v[1] / o[1], p[1] / o[1], m[1] / o[1], alone, o[2], v[2], p[2]
    }'
}

measure_io() {
    local pic=$1 size=$2
    io[$pic,ours]=$(best_time "$cli" adjust "$work/$pic.bmp" -o "$work/out.bmp" --brightness 0 \
        --threads "$threads")
    io[$pic,vips]=$(best_time vips copy "$work/$pic.v" "$work/out.v")
    io[$pic,ppm]=$(best_time vips copy "$work/$pic.ppm" "$work/out.ppm")
    io[$pic,magick]=$(best_time "$im" "$work/$pic.bmp" "BMP3:$work/out-im.bmp")
    row "read + write $size (no operation)" - "${io[$pic,ours]}" "${io[$pic,vips]}" \
        "${io[$pic,ppm]}" "${io[$pic,magick]}"
}

echo "Generating pictures in $work ..." >&2
make_picture 6000 4000 p6000
make_picture 4000 3000 p4000
make_picture 2000 1500 p2000
make_picture 1000 750 p1000
kernel_files gaussian-blur --radius 5
kernel_files blur

echo "kardwerk-cli: $cli; threads: $threads; best of $runs runs; times in seconds, peak memory in MB"
echo "ours: BMP; vips .v: libvips on its own files; vips ppm: libvips on PPM; magick: BMP"
printf "%-42s %7s %7s %7s %7s %7s %7s %7s %6s %6s %6s %6s\n" case ours "vips .v" "vips ppm" magick \
    v/ours ppm/ours im/ours "op alone" "MB ours" "MB .v" "MB ppm"
measure_io p6000 6000x4000
measure_io p4000 4000x3000
measure_io p2000 2000x1500
measure_io p1000 1000x750

has_resize=1
"$cli" resize --help > /dev/null 2>&1 || has_resize=0

resize_case() {
    local label=$1 pic=$2 w=$3 h=$4 method=$5 vkernel=$6 scale=$7 imfilter=$8
    row "$label" - \
        "$(best_time "$cli" resize "$work/$pic.bmp" -o "$work/out.bmp" --width "$w" --height "$h" \
            --method "$method" --threads "$threads")" \
        "$(best_time vips resize "$work/$pic.v" "$work/out.v" "$scale" --kernel "$vkernel")" \
        "$(best_time vips resize "$work/$pic.ppm" "$work/out.ppm" "$scale" --kernel "$vkernel")" \
        "$(best_time "$im" "$work/$pic.bmp" -filter "$imfilter" -resize "${w}x${h}!" \
            "BMP3:$work/out-im.bmp")"
}

transform_case() {
    local label=$1 method=$2 interpolate=$3
    row "$label" - \
        "$(best_time "$cli" resize "$work/p2000.bmp" -o "$work/out.bmp" --width 3000 \
            --height 2250 --method "$method" --threads "$threads")" \
        "$(best_time vips affine "$work/p2000.v" "$work/out.v" "1.5 0 0 1.5" \
            --interpolate "$interpolate")" \
        "$(best_time vips affine "$work/p2000.ppm" "$work/out.ppm" "1.5 0 0 1.5" \
            --interpolate "$interpolate")" \
        "$(best_time "$im" "$work/p2000.bmp" -interpolate "$interpolate" \
            -interpolative-resize '3000x2250!' "BMP3:$work/out-im.bmp")"
}

if [ "$has_resize" -eq 1 ]; then
    resize_case "Lanczos3 6000x4000 -> 3000x2000" p6000 3000 2000 lanczos3 lanczos3 0.5 Lanczos
    resize_case "Lanczos3 1000x750 -> 4000x3000" p1000 4000 3000 lanczos3 lanczos3 4 Lanczos
    resize_case "Mitchell 6000x4000 -> 1500x1000" p6000 1500 1000 mitchell mitchell 0.25 Mitchell
    transform_case "bilinear transform 2000x1500 -> 3000x2250" bilinear bilinear
    transform_case "bicubic transform 2000x1500 -> 3000x2250" bicubic bicubic
else
    echo "(kardwerk-cli has no resize command: the resampling cases are left out)"
fi

filter_case() {
    local label=$1 name=$2
    shift 2
    row "$label" p4000 \
        "$(best_time "$cli" filter "$work/p4000.bmp" -o "$work/out.bmp" "$name" "$@" \
            --threads "$threads")" \
        "$(best_time vips conv "$work/p4000.v" "$work/out.v" "$work/$name.mat" \
            --precision integer)" \
        "$(best_time vips conv "$work/p4000.ppm" "$work/out.ppm" "$work/$name.mat" \
            --precision integer)" \
        "$(best_time "$im" "$work/p4000.bmp" -define 'convolve:scale=!' \
            -morphology Convolve "$(cat "$work/$name.im")" "BMP3:$work/out-im.bmp")"
}
filter_case "Gaussian Blur r 5.0 (23x23) 4000x3000" gaussian-blur --radius 5
filter_case "Blur (3x3) 4000x3000" blur

# Brightness 20 then contrast 30: one byte table for us, a linear map of about the same effect
# for the peers.
row "brightness/contrast 6000x4000" p6000 \
    "$(best_time "$cli" adjust "$work/p6000.bmp" -o "$work/out.bmp" --brightness 20 \
        --contrast 30 --threads "$threads")" \
    "$(best_time vips linear "$work/p6000.v" "$work/out.v" 1.3 20 --uchar)" \
    "$(best_time vips linear "$work/p6000.ppm" "$work/out.ppm" 1.3 20 --uchar)" \
    "$(best_time "$im" "$work/p6000.bmp" -brightness-contrast 10x30 "BMP3:$work/out-im.bmp")"

# A command that reads a picture and writes one of the same size can be no faster than a
# durable copy of the file: cp, then sync of the new file. Both save durably, so both are timed
# on the disk (not on /dev/shm, where a flush costs nothing).
if [ -n "${DISK_WORK:-}" ]; then
    disk=$DISK_WORK
    mkdir -p "$disk"
else
    disk=$(mktemp -d /var/tmp/kardwerk-durable.XXXXXX)
    scratch+=("$disk")
fi
cp "$work/p6000.bmp" "$work/p4000.bmp" "$disk/"
durable_copy() {
    cp "$1" "$2" && sync "$2"
}
export -f durable_copy
durable_case() {
    local label=$1 pic=$2
    shift 2
    awk -v l="$label" -v ours="$(best_time "$@")" \
        -v copy="$(best_time bash -c 'durable_copy "$0" "$1"' "$disk/$pic.bmp" "$disk/copy.bmp")" \
        'BEGIN { split(ours, o, " "); split(copy, c, " ")
                 printf "%-42s %7.3f %7.3f %7.2f\n", l, o[1], c[1], o[1] / c[1] }'
}
echo
echo "durable saves on the disk ($disk): ours against a durable copy of the same file"
printf "%-42s %7s %7s %7s\n" case ours "cp+sync" ours/cp
durable_case "brightness/contrast 6000x4000" p6000 "$cli" adjust "$disk/p6000.bmp" \
    -o "$disk/out.bmp" --brightness 20 --contrast 30 --threads "$threads"
durable_case "Blur (3x3) 4000x3000" p4000 "$cli" filter "$disk/p4000.bmp" blur \
    -o "$disk/out.bmp" --threads "$threads"
durable_case "Sharpen (3x3, weights < 0) 4000x3000" p4000 "$cli" filter "$disk/p4000.bmp" \
    sharpen -o "$disk/out.bmp" --threads "$threads"
durable_case "Smooth Cone (5x5) 4000x3000" p4000 "$cli" filter "$disk/p4000.bmp" smooth-cone \
    -o "$disk/out.bmp" --threads "$threads"
