#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed tree as a
# desktop sees it: the desktop entry and the metainfo validate, the icons are
# PNGs of their sizes, the README is there as HTML, and the installed command,
# started with HOME and XDG_DATA_HOME in a temporary folder under a virtual
# display, opens its window at the scale asked for and writes its Quorel.ini
# there on the way out.
#
#   bash scripts/check-install.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <build directory>" >&2
    exit 2
fi
app_id=org.example.quorel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
    echo "check-install: $*" >&2
    exit 1
}

cmake --install "$1" --prefix "$prefix" >/dev/null
share="$prefix/share"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo does not validate"
[[ -s "$share/man/man6/quorel.6" ]] || fail "no manual page"
[[ -s "$share/icons/hicolor/scalable/apps/$app_id.svg" ]] || fail "no scalable icon"
# Without a homepage built in, the H key opens this README.
[[ -s "$share/doc/quorel/README.html" ]] || fail "no README as HTML"
[[ -s "$share/doc/quorel/docs/title.png" ]] || fail "the README's screenshots are missing"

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
# own). SDL turns SIGTERM into a close request, so the game shuts down as if
# its window were closed.
home="$work/home"
data="$work/data"
mkdir -p "$home"
cat >"$work/run-installed.sh" <<'INNER'
set -u
HOME="$1" XDG_DATA_HOME="$2" SDL_AUDIODRIVER=dummy "$3/bin/quorel" --scale 2 &
game=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorel$' | head -n 1)
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p')
kill -TERM "$game"
wait "$game"
status=$?
[ "$status" -eq 0 ] || { echo "the installed command ended with status $status" >&2; exit 1; }
[ "$geometry" = "1028x1056" ] || { echo "the window at --scale 2 is '$geometry', not 1028x1056" >&2; exit 1; }
INNER
xvfb-run -a -s "-screen 0 1600x1200x24" bash "$work/run-installed.sh" "$home" "$data" "$prefix" ||
    fail "the installed command did not run as it should"

[[ -s "$data/quorel/Quorel.ini" ]] || fail "the installed command wrote no $data/quorel/Quorel.ini"
[[ ! -e "$home/Quorel.ini" && ! -e "$prefix/bin/Quorel.ini" ]] || fail "Quorel.ini landed outside the data folder"
echo "installed tree checks out ($prefix)"
