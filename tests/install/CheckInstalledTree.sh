#!/usr/bin/env bash
# Checks an installed Kardwerk as a desktop and a user meet it, with the freedesktop tools
# themselves rather than our own reading of the formats.
#   CheckInstalledTree.sh install BUILD PREFIX     installs BUILD into an empty PREFIX
#   CheckInstalledTree.sh CHECK PREFIX VERSION     runs one check on the installed tree
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A run of a program from the tree, its output compared whole.
expect_output() {
    local want=$1
    shift
    local got
    got=$("$@") || fail "$* exited with $?"
    [ "$got" = "$want" ] || fail "$* printed '$got', not '$want'"
}

check=$1
prefix=$(realpath -m "$2")
data=$(realpath "$(dirname "$0")/../data")
version=${3:-}
share=$prefix/share
mime_type=application/x-kardwerk-pxk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tool's rendered page names the command (words of its path) and every option that the
# command's --help lists, then the same for each command below it.
check_command() {
    local help option sub
    help=$("$prefix/bin/kardwerk-cli" $1 --help) || fail "kardwerk-cli $1 --help"
    grep -qF "kardwerk-cli $1" "$work/kardwerk-cli.txt" || fail "the page lacks '$1'"
    for option in $(awk '$1 ~ /^-/ { n = split($1, names, ",");
            for (i = 1; i <= n; i++) if (names[i] ~ /^--/) { sub(/\{.*/, "", names[i]); print names[i] } }' <<<"$help"); do
        grep -qF -- "$option" "$work/kardwerk-cli.txt" || fail "the page lacks $1 $option"
    done
    for sub in $(awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }' <<<"$help"); do
        check_command "${1:+$1 }$sub"
    done
}

case $check in
install)
    build=$2
    prefix=$(realpath -m "$3")
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    # Every file went under the prefix: nothing is written into the user's or the system's
    # folders at install time.
    while read -r file; do
        case $file in "$prefix"/*) ;; *) fail "installed outside the prefix: $file" ;; esac
    done <"$build/install_manifest.txt"
    ;;

versions)
    # Both programs answer from the build's version, the window program without a display.
    expect_output "kardwerk-cli $version" "$prefix/bin/kardwerk-cli" --version
    expect_output "kardwerk $version" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        "$prefix/bin/kardwerk" --version
    "$prefix/bin/kardwerk" --help | grep -q '^Usage: kardwerk' || fail "kardwerk --help"
    ;;

files)
    for file in bin/kardwerk bin/kardwerk-cli; do
        [ -x "$prefix/$file" ] || fail "$file is not an installed program"
    done
    for file in kardwerk/help/Pixwerk.html kardwerk/help/Gallery.html kardwerk/help/help.css \
        doc/kardwerk/copyright doc/kardwerk/changelog.gz; do
        [ -s "$share/$file" ] || fail "share/$file is missing"
    done
    zcat "$share/doc/kardwerk/changelog.gz" | head -1 | grep -qF "kardwerk ($version)" ||
        fail "the changelog does not start with version $version"
    # Every size desktops ask for, each a PNG of that size, for the program and for galleries.
    for size in 16 22 24 32 48 64 128 256; do
        for icon in apps/kardwerk.png mimetypes/application-x-kardwerk-pxk.png; do
            png=$share/icons/hicolor/${size}x${size}/$icon
            [ -s "$png" ] || fail "$png is missing"
            # PNG signature, then the IHDR chunk's width and height as 32-bit big-endian.
            read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
                awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
            [ "$w x $h" = "$size x $size" ] || fail "$png is $w x $h"
        done
    done
    ;;

desktop_entry)
    entry=$share/applications/kardwerk.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
    grep -qx "MimeType=.*$mime_type;.*" "$entry" || fail "the entry does not list $mime_type"
    # The program takes one file as its first argument.
    grep -qx 'Exec=kardwerk %f' "$entry" || fail "the entry's Exec is not 'kardwerk %f'"
    grep -qx 'Icon=kardwerk' "$entry" || fail "the entry's icon is not kardwerk"
    ;;

metainfo)
    metainfo=$(echo "$share"/metainfo/*.metainfo.xml)
    [ -f "$metainfo" ] || fail "no metainfo file"
    report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
        fail "appstreamcli rejects $metainfo: $report"
    ! grep -E '^[EW]:' <<<"$report" || fail "appstreamcli has errors or warnings: $report"
    launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")
    [ -f "$share/applications/$launchable" ] || fail "launchable $launchable is not installed"
    release=$(xmllint --xpath 'string(//release/@version)' "$metainfo")
    [ "$release" = "$version" ] || fail "the metainfo's release is $release"
    ;;

mime_type)
    package=$share/mime/packages/kardwerk.xml
    xmllint --noout "$package" || fail "$package is not well-formed"
    # The elements by their local names: xmllint's XPath cannot bind a default namespace.
    query() { xmllint --xpath "string(/*[local-name()='mime-info']/*[local-name()='mime-type'][@type='$mime_type']/$1)" "$package"; }
    [ "$(query "*[local-name()='glob']/@pattern")" = '*.pxk' ] || fail "no *.pxk glob"
    [ "$(query "*[local-name()='magic']/*[local-name()='match'][@offset='0']/@value")" = PXK01 ] ||
        fail "no PXK01 magic at the start"
    [ -n "$(query "*[local-name()='comment'][@xml:lang='ru']")" ] || fail "no Russian comment"
    [ -n "$(query "*[local-name()='comment'][not(@xml:lang)]")" ] || fail "no English comment"
    # The database built from the package tells a gallery by its name and, renamed, by its
    # first bytes. The gallery is a real one, written by the installed tool.
    update-mime-database "$share/mime" || fail "update-mime-database rejects the package"
    KARDWERK_SETTINGS=$work/Kardwerk.ini "$prefix/bin/kardwerk-cli" gallery new "$work/cards.pxk" \
        --set SQ >/dev/null
    cp "$work/cards.pxk" "$work/cards.dat"
    printf 'not a gallery' >"$work/text.dat"
    export XDG_DATA_HOME=$work/no-data XDG_DATA_DIRS=$share
    [ "$(mimetype --brief "$work/cards.pxk")" = $mime_type ] || fail "cards.pxk is not a gallery"
    [ "$(mimetype --brief --magic-only "$work/cards.dat")" = $mime_type ] ||
        fail "a renamed gallery is not told by its tag"
    [ "$(mimetype --brief --magic-only "$work/text.dat")" != $mime_type ] ||
        fail "any file is taken for a gallery"
    ;;

association)
    # Opening a gallery from a file manager picks the installed entry: what xdg-open asks.
    update-desktop-database "$share/applications"
    export XDG_DATA_HOME=$work/no-data XDG_DATA_DIRS=$share XDG_CONFIG_HOME=$work/no-config
    # xdg-mime's own reading of the folders, not a running desktop's.
    export XDG_CONFIG_DIRS=$work/no-config XDG_CURRENT_DESKTOP=
    unset KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID DESKTOP_SESSION
    expect_output kardwerk.desktop xdg-mime query default $mime_type
    ;;

manual_pages)
    for page in kardwerk-cli kardwerk; do
        file=$share/man/man1/$page.1.gz
        [ -f "$file" ] || fail "$file is missing"
        errors=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>&1 >"$work/$page.txt") ||
            fail "man cannot render $file"
        [ -z "$errors" ] || fail "man warns about $file: $errors"
        grep -q "Kardwerk $version" "$work/$page.txt" || fail "$page.1 does not name $version"
    done
    # The tool's page names every command and option the tool itself lists.
    for section in SYNOPSIS DESCRIPTION COMMANDS 'EXIT STATUS' EXAMPLES; do
        grep -q "^$section" "$work/kardwerk-cli.txt" || fail "kardwerk-cli.1 has no $section"
    done
    check_command "" # the tool itself, then every command below it
    # Its examples work as printed, run by the installed tool on pictures it makes itself.
    cd "$work"
    export PATH=$prefix/bin:$PATH KARDWERK_SETTINGS=$work/Kardwerk.ini
    kardwerk-cli resize "$data/bmp/rgb24.bmp" -o photo.jpg --width 400 --height 300
    kardwerk-cli resize photo.jpg -o big.jpg --width 1600 --height 1200
    zcat "$share/man/man1/kardwerk-cli.1.gz" | sed -n '/^\.EX$/,/^\.EE$/{/^\.E[XE]$/d;p}' |
        sed -e 's/\\-/-/g' -e 's/\\e/\\/g' >examples.sh
    [ "$(grep -c '^kardwerk-cli' examples.sh)" -ge 6 ] || fail "the page has too few examples"
    bash -e examples.sh >examples.out 2>&1 || fail "an example fails: $(cat examples.out)"
    grep -qx SQ_07_1_4711 examples.out || fail "the compose example names no card"
    ;;

*)
    fail "unknown check $check"
    ;;
esac
