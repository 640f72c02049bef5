#!/usr/bin/env bash
# Plays two sessions of the real game in a real X server (Xvfb) with real
# input (xdotool). The first by keys alone, the mouse outside the window:
# from the title to a game, where it reads the board and the target pattern
# off the window, steers the square there with the arrows and hits it with
# Space; then "menu" (Enter), a name on the name entry, Esc. The Quorel.ini
# it saved must hold the name with the chapter's score.
# The second by mouse: title -> a game (until the board shows) -> menu ->
# settings (the game mode one step on) -> menu -> scores -> menu -> info ->
# Esc. Then checks that the game exited with status 0 and that the
# Quorel.ini it saved holds the changed game mode. (session_lib.sh has the
# sessions; windows_session.sh plays them with the Windows build.)
#
#     xvfb_session.sh QUOREL SETTINGS_INFO OUTPUT_FOLDER
#
# Exits 77 (skipped) with a message when no X server can be started here.
set -uo pipefail

quorel=$1
settings_info=$2
output=$3
mkdir -p "$output"
source "$(dirname "$0")/session_lib.sh"
require_x_tools

work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT
start_x_server

# Sound goes nowhere; leaks of the X and SDL libraries are not ours to
# judge here (the headless suite checks the game's own).
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# Starts the game in a folder of its own, where it keeps its Quorel.ini.
start_game() {
    mkdir -p "$work/$1"
    cd "$work/$1" || fail "no folder $work/$1"
    "$quorel" >"$work/game.log" 2>&1 &
    game_pid=$!
    await_window
}

play_by_keys keys Keys e2e
info=$("$settings_info" --rows "$work/keys/Quorel.ini") || fail "the keys session saved no readable Quorel.ini"
entry=$(echo "$info" | awk '$1 == "table" && $2 == 0 && $5 == "Keys" && $8 == 1')
[ -n "$entry" ] || fail "the chapter played by keys was not solved and entered (board $stones, place $place): $info"

play_by_mouse mouse e2e
info=$("$settings_info" "$work/mouse/Quorel.ini") || fail "no readable Quorel.ini was saved"
echo "$info" | grep -qx "gamemode 1" || fail "Quorel.ini does not hold the changed game mode: $info"
echo "PASSED: a chapter by keys alone ($entry); by mouse title, game, settings, scores, info and Esc;" \
    "Quorel.ini holds game mode 1"
