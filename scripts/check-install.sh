#!/usr/bin/env bash
# Checks an installed tree as a desktop and a player see it: the desktop
# entry and the metainfo validate, the manual page is found, the icons are
# PNGs of their sizes, the README is there as HTML with its pictures, and the
# installed command, started from its own folder with HOME and XDG_DATA_HOME
# in a temporary folder under a virtual display, opens its window at the
# scale asked for, hands the README's address to the browser on H, and on Esc
# writes its Quorel.ini into the data folder and nowhere under the prefix.
#
#   bash scripts/check-install.sh BUILD_DIR
#       installs the build into a temporary prefix and checks that
#   bash scripts/check-install.sh --installed PROGRAM [DATA_HOME]
#       checks a tree installed already, e.g. /usr/games/quorel from the
#       Debian package; DATA_HOME, when given, is the XDG_DATA_HOME the game
#       runs with, and is left as it is for the caller to look at
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR | --installed PROGRAM [DATA_HOME]" >&2
    exit 2
}
app_id=org.example.quorel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-install: $*" >&2
    exit 1
}

data="$work/data"
if [[ $# -eq 1 && $1 != --installed ]]; then
    installed=false
    cmake --install "$1" --prefix "$work/prefix" >/dev/null
    # bin/quorel, or wherever the build was told to put it (games/quorel).
    program=$(grep -m 1 '/quorel$' "$1/install_manifest.txt")
elif [[ ($# -eq 2 || $# -eq 3) && $1 == --installed ]]; then
    installed=true
    program=$2
    [[ $# -eq 3 ]] && data=$3
else
    usage
fi
[[ -x "$program" ]] || fail "no program $program"
# The game finds its files relative to its own folder, and resolves the
# path as it does.
program=$(realpath "$program")
prefix=$(realpath "$(dirname "$program")/..")
share="$prefix/share"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo does not validate"
if $installed; then
    manual=$(man -w 6 quorel) || fail "man -w 6 quorel finds no manual page"
    [[ $manual == "$share/man/man6/"* ]] || fail "man -w 6 quorel finds $manual, not the one in $share/man"
else
    [[ -s "$share/man/man6/quorel.6" ]] || fail "no manual page"
fi
[[ -s "$share/icons/hicolor/scalable/apps/$app_id.svg" ]] || fail "no scalable icon"
# Without a homepage built in, the H key opens this README: a page of HTML
# as it stands (a browser shows no packed one), and its screenshots beside it.
readme="$share/doc/quorel/README.html"
[[ "$(head -c 15 "$readme" 2>/dev/null)" == "<!DOCTYPE html>" ]] || fail "no README as HTML at $readme"
for picture in title game scores; do
    [[ "$(head -c 4 "$share/doc/quorel/docs/$picture.png" 2>/dev/null | od -An -c | tr -d ' ')" == "211PNG" ]] ||
        fail "the README's screenshot docs/$picture.png is missing"
done

# A PNG starts with its 8-byte signature, and its first chunk (IHDR) holds the
# width and height as big-endian 32-bit numbers at bytes 16 and 20.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -w24 -N24 "$1")
    [[ "${bytes[*]:0:8}" == "137 80 78 71 13 10 26 10" ]] || return 1
    echo "$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))x$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))"
}
for size in 48 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ "$(png_size "$icon")" == "${size}x${size}" ]] || fail "$icon is not a ${size}x${size} PNG"
done

# The installed command in a player's fresh home, under a virtual display
# (xvfb-run is a plain sh script, so the part run there is a script of its
# own). It starts in its own folder, where a game that missed its data
# folder would write. The browser the H key starts is a stand-in that
# notes the address it was given.
home="$work/home"
browser="$work/browser"
mkdir -p "$home" "$browser"
cat >"$browser/xdg-open" <<'OPEN'
#!/bin/sh
printf '%s\n' "$1" > "$(dirname "$0")/address"
OPEN
chmod +x "$browser/xdg-open"
cat >"$work/run-installed.sh" <<'INNER'
set -u
program=$1 home=$2 data=$3 browser=$4
cd "$(dirname "$program")"
HOME="$home" XDG_DATA_HOME="$data" PATH="$browser:$PATH" SDL_AUDIODRIVER=dummy "$program" --scale 2 &
game=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorel$' | head -n 1)
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p')
xdotool key --window "$window" h
for _ in $(seq 50); do
    [ -s "$browser/address" ] && break
    sleep 0.1
done
xdotool key --window "$window" Escape
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game" 2>/dev/null && { kill "$game"; echo "the installed command did not end on Esc" >&2; exit 1; }
wait "$game"
status=$?
[ "$status" -eq 0 ] || { echo "the installed command ended with status $status" >&2; exit 1; }
[ "$geometry" = "1028x1056" ] || { echo "the window at --scale 2 is '$geometry', not 1028x1056" >&2; exit 1; }
INNER
xvfb-run -a -s "-screen 0 1600x1200x24" bash "$work/run-installed.sh" "$program" "$home" "$data" "$browser" ||
    fail "the installed command did not run as it should"

address=$(cat "$browser/address" 2>/dev/null) || fail "H opened no address"
[[ "$address" == "file://$readme" ]] || fail "H opened $address, not the README at $readme"
[[ -s "$data/quorel/Quorel.ini" ]] || fail "the installed command wrote no $data/quorel/Quorel.ini"
strays=$(find "$prefix" "$home" -name 'Quorel.*' 2>/dev/null | head -n 5)
[[ -z "$strays" ]] || fail "Quorel files landed outside the data folder: $strays"
echo "installed tree checks out ($prefix)"
