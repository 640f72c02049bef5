#!/usr/bin/env bash
# Plays the Windows build under Wine in a real X server (Xvfb) with real
# input (xdotool), as a Windows player gets the game:
# - the zip, unpacked in a fresh Wine prefix into a folder named in other
#   scripts (C:\Games\Zoë 日本\Quorel) and started from another folder: the
#   title is drawn (its pixels checked), a chapter is played by keys and the
#   score stored on the name entry, Esc saves; Quorel.ini and the stored
#   score's replay lie beside quorel.exe, as a portable copy keeps them, and
#   nowhere else. Then the mouse session of xvfb_session.sh (settings,
#   scores, info), and F11 in and out of full screen.
# - the installer, run silently in another fresh prefix: the game lies in
#   Program Files with its Start-menu entry and is listed among the
#   installed programs; the installed game keeps its Quorel.ini in
#   %APPDATA%\Quorel and writes nothing under Program Files; the
#   uninstaller, run silently, takes the game, the entry and the listing
#   away and leaves the scores.
# Quorel.ini is read by the Windows build's settings_info.exe, and by the
# Linux build's too where one is given, which must read it the same.
#
#     windows_session.sh ZIP SETUP BIN_FOLDER PRISTINE_PREFIX OUTPUT_FOLDER [LINUX_SETTINGS_INFO]
#
# BIN_FOLDER holds the Windows build's programs; PRISTINE_PREFIX is a Wine
# prefix booted once and never used, copied for each part. Exits 77
# (skipped) with a message when no X server can be started here.
set -uo pipefail

zip=$(realpath "$1")
setup=$(realpath "$2")
bin=$(realpath "$3")
pristine=$4
# Whole paths: the session starts each game from a folder of its own.
mkdir -p "$5"
output=$(realpath "$5")
linux_settings_info=${6:+$(realpath "$6")}
source "$(dirname "$0")/session_lib.sh"
require_x_tools

work=$(mktemp -d)
finish() {
    stop_session
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
start_x_server

export SDL_AUDIODRIVER=dummy
export WINEDEBUG=-all
# A Linux file name in UTF-8 is a Windows one in any script.
export LANG=C.UTF-8

# A fresh prefix: a copy of one that was only ever booted.
fresh_prefix() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    export WINEPREFIX="$work/$1"
    cp -a "$pristine" "$WINEPREFIX" || fail "no Wine prefix to copy at $pristine"
}
drive_c() { echo "$WINEPREFIX/drive_c"; }
app_data() { echo "$(drive_c)/users/$(id -un)/AppData/Roaming/Quorel"; }

# The program the session starts, run from a folder of its own that is not
# the program's.
program=""
start_game() {
    mkdir -p "$work/started-in/$1"
    cd "$work/started-in/$1" || fail "no folder $work/started-in/$1"
    wine "$program" >"$work/game.log" 2>&1 &
    game_pid=$!
    await_window 60
}

# What the Windows build's settings_info.exe reads in the file, given its
# Windows name.
windows_info() { wine "$bin/settings_info.exe" "$@" 2>/dev/null | tr -d '\r'; }
rows_of() {
    local windows_rows linux_rows
    windows_rows=$(windows_info --rows "$(winepath -w "$1")") ||
        fail "settings_info.exe cannot read $1"
    if [ -n "$linux_settings_info" ]; then
        linux_rows=$("$linux_settings_info" --rows "$1") || fail "the Linux settings_info cannot read $1"
        [ "$windows_rows" = "$linux_rows" ] || fail "the Linux and Windows settings_info read $1 differently"
    fi
    echo "$windows_rows"
}

# The name entered after the chapter played by keys, with its chapter.
expect_entry() {
    local rows
    rows=$(rows_of "$1")
    echo "$rows" | awk -v name="$2" '$1 == "table" && $2 == 0 && $5 == name && $8 == 1' | grep -q . ||
        fail "$1 holds no solved chapter entered as $2 (board $stones, place $place)"
}

# F11 in the real window: the window covers the 1024 x 768 screen with the
# frame at its plain size in the middle (255 and 120 pixels in) on black,
# and F11 again gives the window its own size back.
full_screen_by_keys() {
    start_game "$1"
    settle
    wait_for logo_shows
    keys F11
    sleep 1
    import -window root "$output/$2_fullscreen.png" 2>/dev/null || fail "no screenshot of the screen"
    cp "$output/$2_fullscreen.png" "$work/look.png"
    [ "$(brightness 200x100+0+0)" -eq 0 ] && [ "$(brightness 200x100+824+668)" -eq 0 ] ||
        fail "full screen shows no black border around the frame"
    [ "$(brightness 300x60+355+160)" -gt 40 ] || fail "full screen shows no logo in the middle of the screen"
    keys F11
    sleep 1
    await_window 10
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p')
    [ "$geometry" = "514x528" ] || fail "after F11 again the window is $geometry, not 514x528"
    end_game
}

# --- the zip ---------------------------------------------------------------
fresh_prefix zip
folder="$(drive_c)/Games/Zoë 日本"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip") || fail "the zip does not unpack"
for file in quorel.exe SDL2.dll libcurl.dll README.html docs/title.png licences/SDL2.txt licences/curl.txt; do
    [ -s "$folder/Quorel/$file" ] || fail "the zip lacks Quorel/$file"
done
program="$folder/Quorel/quorel.exe"

# Names in small letters: Wine takes Shift from the keyboard's own state,
# which keys sent to one window (xdotool --window) leave alone.
play_by_keys zip zipped win
# The title as drawn: the logo stands out against the dark screen, at the
# window's own size.
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p')
convert "$output/win_0_keys_title.png" -format '%w %h %[fx:int(255*mean)]' info: >"$work/title" ||
    fail "no screenshot of the title"
read -r width height mean <"$work/title"
[ "$width x $height" = "514 x 528" ] || fail "the title's screenshot is ${width}x$height (window $geometry)"
cp "$output/win_0_keys_title.png" "$work/look.png"
logo_shows || fail "the title shows no logo (mean brightness $mean)"
[ "$mean" -gt 5 ] || fail "the title is black"
expect_entry "$folder/Quorel/Quorel.ini" zipped
compgen -G "$folder/Quorel/Quorel-*.qrp" >/dev/null || fail "the stored score's replay is not beside Quorel.ini"
[ -z "$(find "$folder/Quorel" -name '*.tmp')" ] || fail "a save left $(find "$folder/Quorel" -name '*.tmp')"
[ ! -e "$(app_data)" ] || fail "the portable copy wrote into %APPDATA%\\Quorel"
[ -z "$(find "$work/started-in" -name 'Quorel.*')" ] || fail "the portable copy wrote into the folder it was started in"

play_by_mouse zip-mouse win
full_screen_by_keys zip-full-screen win
windows_info "$(winepath -w "$folder/Quorel/Quorel.ini")" | grep -qx "gamemode 1" ||
    fail "Quorel.ini does not hold the game mode changed by mouse"

# --- the installer ----------------------------------------------------------
fresh_prefix installer
wine "$setup" /S >"$work/setup.log" 2>&1 || fail "the silent install failed: $(cat "$work/setup.log")"
wineserver -w
installed="$(drive_c)/Program Files/Quorel"
start_menu="$(drive_c)/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorel'
for file in quorel.exe SDL2.dll libcurl.dll README.html Quorel.installed Uninstall.exe; do
    [ -s "$installed/$file" ] || fail "the installer put no $file into Program Files\\Quorel"
done
[ -e "$start_menu" ] || fail "the installer made no Start-menu entry"
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe' ||
    fail "the game is not listed among the installed programs"
program="$installed/quorel.exe"

play_by_keys installed installed wininst
expect_entry "$(app_data)/Quorel.ini" installed
[ -z "$(find "$installed" -name 'Quorel.i*' ! -name Quorel.installed)" ] ||
    fail "the installed game wrote into Program Files"

wine "$installed/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the silent uninstall failed"
wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left $(cd "$installed" && find . -type f)"
[ ! -e "$start_menu" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left the game listed"
expect_entry "$(app_data)/Quorel.ini" installed
echo "PASSED: the zip in a folder named in other scripts (a chapter by keys, the score beside quorel.exe;" \
    "settings, scores and info by mouse; F11 in and out of full screen); the installer (Program Files, Start menu, listed), the installed" \
    "game's score in %APPDATA%\\Quorel, and the uninstaller (all gone but the scores)"
