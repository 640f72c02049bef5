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

# Starts the game in a folder of its own, where it keeps its Quorel.ini.
start_game() {
    mkdir -p "$work/$1"
    cd "$work/$1" || fail "no folder $work/$1"
    "$quorel" >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Quorel$' 2>/dev/null | head -1)
    [ -n "$window" ] || fail "the game's window did not appear: $(cat "$work/game.log")"
}

# Esc, then the game must end by itself with status 0.
end_game() {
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
}

shot() { import -window "$window" "$output/$1.png" 2>/dev/null; }
click() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.log")"
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
keys() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.log")"
    [ $# -eq 0 ] || xdotool key --window "$window" --delay 30 "$@"
}
# Long enough for the label to glide out, the fade to black and back.
settle() { sleep 2; }

# The stones of chapter 1's 7 x 7 board (at 201,160) and of the 3 x 3
# target picture (at 458,472), 16 pixels a cell, as rows of 0 and 1: one
# line for the board, one for the target. A cell's mean brightness tells a
# stone (about 85 and 118) from an empty one (under 25).
read_stones() {
    import -window "$window" "$work/stones.png" 2>/dev/null || return 1
    for area in 112x112+201+160:7x7 48x48+458+472:3x3; do
        convert "$work/stones.png" -crop "${area%%:*}" +repage -scale "${area##*:}" -depth 8 txt:- |
            awk -F'[(,)]' 'NR > 1 { printf "%d", (($3 + $4 + $5) / 3 > 50) } END { print "" }'
    done
}

# The first place, column and row from the top left, where the target's
# stones and gaps lie on the board.
find_pattern() {
    awk 'NR == 1 { board = $0 } NR == 2 { target = $0 }
        END {
            for (q = 0; q <= 4; q++) for (p = 0; p <= 4; p++) {
                same = 1
                for (d = 0; d < 9; d++) {
                    dx = d % 3; dy = int(d / 3)
                    if (substr(board, (q + dy) * 7 + p + dx + 1, 1) != substr(target, dy * 3 + dx + 1, 1)) same = 0
                }
                if (same) { print p, q; exit }
            }
            exit 1
        }'
}

# What the window shows, for the waits below: the mean brightness of an
# area of the last look at it. With the background off, "menu" (at 8,500)
# and the logo (at 37,16) are the only things drawn where they stand.
look() { import -window "$window" "$work/look.png" 2>/dev/null; }
brightness() { convert "$work/look.png" -crop "$1" +repage -format '%[fx:int(255*mean)]' info:; }
label_shows() { [ "$(brightness 72x24+0+498)" -gt 8 ]; }
logo_shows() { [ "$(brightness 300x60+100+40)" -gt 40 ]; }
label_gone() { ! label_shows; }
# "menu" has arrived once two looks a moment apart see it the same.
label_rests() {
    label_shows || return 1
    local before
    before=$(brightness 72x24+0+498)
    sleep 0.3
    look && [ "$(brightness 72x24+0+498)" = "$before" ]
}
on_name_entry() { logo_shows && label_shows; }
on_title() { logo_shows && label_gone; }
# Waits, up to 30 s, until the window shows what the named test says.
wait_for() {
    for _ in $(seq 120); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/game.log")"
        look && "$1" && return 0
        sleep 0.25
    done
    fail "waited in vain for $1"
}

# --- by keys alone -----------------------------------------------------------
# The mouse rests outside the window the whole session.
xdotool mousemove 0 0
start_game keys
settle
# The background off, so that the board reads plainly; the chapter caption
# off, so that the next chapter's "menu" is there soon.
keys b i
keys Down
sleep 0.3
shot e2e_0_keys_title
keys space
# The board shows once the chapter caption has gone and stays as it is
# until the first arrow, which is still to come.
stones=""
for _ in $(seq 120); do
    sleep 0.25
    now=$(read_stones)
    [ "$now" = "$stones" ] && echo "${now%%$'\n'*}" | grep -q 1 && break
    stones=$now
done
place=$(echo "$stones" | find_pattern) || fail "no place on the board matches the target: $stones"
read -r column row <<<"$place"
# The first arrow puts the square on the top-left place.
moves=(Right)
for _ in $(seq "$column"); do moves+=(Right); done
for _ in $(seq "$row"); do moves+=(Down); done
keys "${moves[@]}"
sleep 0.3
shot e2e_1_keys_square
keys space
sleep 0.5
shot e2e_2_keys_solved
# Counted up, "menu" glides away and comes back with the next chapter. Once
# it rests, Enter leaves the game; a score that beats the table's last row
# leads to the name entry, and the name stored, back to the title.
wait_for label_gone
wait_for label_rests
keys Return
wait_for on_name_entry
keys K e y s Return
wait_for on_title
end_game
info=$("$settings_info" --rows "$work/keys/Quorel.ini") || fail "the keys session saved no readable Quorel.ini"
entry=$(echo "$info" | awk '$1 == "table" && $2 == 0 && $5 == "Keys" && $8 == 1')
[ -n "$entry" ] || fail "the chapter played by keys was not solved and entered (board $stones, place $place): $info"

# --- by mouse ----------------------------------------------------------------
start_game mouse

# Stones under the cursor square are drawn tinted blue; the background and
# everything else is grey. So a bluish pixel on the board means the board
# is in play.
board_shows() {
    import -window "$window" -crop 112x112+201+160 txt:- 2>/dev/null |
        awk 'NR > 1 { gsub(/[(),]/, " "); if ($5 - $3 > 40) found = 1 } END { exit !found }'
}

settle
shot e2e_3_title
click 257 185 # start
for attempt in $(seq 60); do
    # Wander between a few cells, in case the first has no stone near it.
    xdotool mousemove --window "$window" $((225 + attempt % 4 * 16)) $((200 + attempt % 3 * 16))
    board_shows && break
    sleep 0.25
done
board_shows || fail "the board never showed"
shot e2e_4_game

click 30 510 # menu
settle
click 257 237 # set
settle
click 462 163 # the Gamemode row's ">"
sleep 0.5
shot e2e_5_settings
click 30 510
settle
click 257 290 # score
settle
shot e2e_6_scores
click 30 510
settle
click 257 340 # about
settle
shot e2e_7_info
end_game

info=$("$settings_info" "$work/mouse/Quorel.ini") || fail "no readable Quorel.ini was saved"
echo "$info" | grep -qx "gamemode 1" || fail "Quorel.ini does not hold the changed game mode: $info"
echo "PASSED: a chapter by keys alone ($entry); by mouse title, game, settings, scores, info and Esc;" \
    "Quorel.ini holds game mode 1"
