#!/usr/bin/env bash
# Plays one session of the real game in a real X server (Xvfb) with real
# input (xdotool): title -> a game (until the board shows) -> menu ->
# settings (the game mode one step on) -> menu -> scores -> menu -> info ->
# Esc. Then checks that the game exited with status 0 and that the
# Quorel.ini it saved holds the changed game mode.
#
#     xvfb_session.sh QUOREL SETTINGS_INFO OUTPUT_FOLDER
#
# Exits 77 (skipped) with a message when no X server can be started here.
set -uo pipefail

quorel=$1
settings_info=$2
output=$3
mkdir -p "$output"

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"
command -v import >/dev/null || skip "ImageMagick's import is not installed (Debian package imagemagick)"

work=$(mktemp -d)
display_file="$work/display"
game_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A screen small enough that the window opens at its own size.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || skip "Xvfb could not start: $(tail -1 "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$display_file")"

# Sound goes nowhere; leaks of the X and SDL libraries are not ours to
# judge here (the headless suite checks the game's own).
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

cd "$work"
"$quorel" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 20 xdotool search --sync --name '^Quorel$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "the game's window did not appear: $(cat "$work/game.log")"

shot() { import -window "$window" "$output/$1.png" 2>/dev/null; }
click() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.log")"
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
# Long enough for the label to glide out, the fade to black and back.
settle() { sleep 2; }

# Stones under the cursor square are drawn tinted blue; the background and
# everything else is grey. So a bluish pixel on the board means the board
# is in play.
board_shows() {
    import -window "$window" -crop 112x112+201+160 txt:- 2>/dev/null |
        awk 'NR > 1 { gsub(/[(),]/, " "); if ($5 - $3 > 40) found = 1 } END { exit !found }'
}

settle
shot e2e_1_title
click 257 185 # start
for attempt in $(seq 60); do
    # Wander between a few cells, in case the first has no stone near it.
    xdotool mousemove --window "$window" $((225 + attempt % 4 * 16)) $((200 + attempt % 3 * 16))
    board_shows && break
    sleep 0.25
done
board_shows || fail "the board never showed"
shot e2e_2_game

click 30 510 # menu
settle
click 257 237 # set
settle
click 462 163 # the Gamemode row's ">"
sleep 0.5
shot e2e_3_settings
click 30 510
settle
click 257 290 # score
settle
shot e2e_4_scores
click 30 510
settle
click 257 340 # about
settle
shot e2e_5_info
xdotool key --window "$window" Escape

for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on Esc"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with status $status: $(cat "$work/game.log")"

info=$("$settings_info" "$work/Quorel.ini") || fail "no readable Quorel.ini was saved"
echo "$info" | grep -qx "gamemode 1" || fail "Quorel.ini does not hold the changed game mode: $info"
echo "PASSED: title, game, settings, scores, info and Esc; Quorel.ini holds game mode 1"
