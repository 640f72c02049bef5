# What the sessions that play the real game in Xvfb share, sourced by
# xvfb_session.sh (the Linux program) and windows_session.sh (the Windows
# program under Wine). The sourcing script sets `work` (a scratch folder)
# and `output` (where screenshots go), and defines
#   start_game NAME   starts the game for the session NAME, sets `window`
#                     to its window and `game_pid` to its process
# end_game (below) sends Esc and checks the game ends with status 0.

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

require_x_tools() {
    command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
    command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"
    command -v import >/dev/null || skip "ImageMagick's import is not installed (Debian package imagemagick)"
}

game_pid=""
xvfb_pid=""
# Waits for the X server to end: one still closing down when the next
# session starts its own can take that server's display away from it.
stop_session() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}

# A screen small enough that the window opens at its own size.
start_x_server() {
    local display_file="$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || skip "Xvfb could not start: $(tail -1 "$work/xvfb.log")"
    export DISPLAY=":$(head -1 "$display_file")"
}

# The game's window, once it is there and shown, within the seconds given.
# One search is not enough: xdotool gives up on a BadWindow error when a
# window it walks closes under it, as the last game's or Wine's own do
# while the next game starts.
await_window() {
    local deadline=$((SECONDS + ${1:-20}))
    window=""
    while [ -z "$window" ] && [ "$SECONDS" -lt "$deadline" ]; do
        window=$(xdotool search --onlyvisible --name '^Quorel$' 2>/dev/null | head -1)
        [ -n "$window" ] || sleep 0.2
    done
    [ -n "$window" ] || fail "the game's window did not appear: $(cat "$work/game.log")"
}

# Esc, then the game must end by itself with status 0.
end_game() {
    keys Escape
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

# By keys alone, the mouse outside the window the whole session: from the
# title to a game, where it reads the board and the target pattern off the
# window, steers the square there with the arrows and hits it with Space;
# then "menu" (Enter), the name NAME on the name entry, and Esc. Sets
# `stones` and `place` to what it read, for a failure to name.
play_by_keys() {
    local session=$1 name=$2 prefix=$3
    xdotool mousemove 0 0
    start_game "$session"
    # A slow start (a first one under Wine) can still be fading in after
    # the settling time.
    settle
    wait_for logo_shows
    # The background off, so that the board reads plainly; the chapter
    # caption off, so that the next chapter's "menu" is there soon.
    keys b i
    keys Down
    sleep 0.3
    shot "${prefix}_0_keys_title"
    keys space
    # The board shows once the chapter caption has gone and stays as it is
    # until the first arrow, which is still to come.
    stones=""
    local now
    for _ in $(seq 120); do
        sleep 0.25
        now=$(read_stones)
        [ "$now" = "$stones" ] && echo "${now%%$'\n'*}" | grep -q 1 && break
        stones=$now
    done
    place=$(echo "$stones" | find_pattern) || fail "no place on the board matches the target: $stones"
    local column row
    read -r column row <<<"$place"
    # The first arrow puts the square on the top-left place.
    local moves=(Right)
    for _ in $(seq "$column"); do moves+=(Right); done
    for _ in $(seq "$row"); do moves+=(Down); done
    keys "${moves[@]}"
    sleep 0.3
    shot "${prefix}_1_keys_square"
    keys space
    sleep 0.5
    shot "${prefix}_2_keys_solved"
    # Counted up, "menu" glides away and comes back with the next chapter.
    # Once it rests, Enter leaves the game; a score that beats the table's
    # last row leads to the name entry, and the name stored, back to the
    # title.
    wait_for label_gone
    wait_for label_rests
    keys Return
    wait_for on_name_entry
    local letters=()
    for ((i = 0; i < ${#name}; i++)); do letters+=("${name:i:1}"); done
    keys "${letters[@]}" Return
    wait_for on_title
    end_game
}

# Stones under the cursor square are drawn tinted blue; the background and
# everything else is grey. So a bluish pixel on the board means the board
# is in play.
board_shows() {
    import -window "$window" -crop 112x112+201+160 txt:- 2>/dev/null |
        awk 'NR > 1 { gsub(/[(),]/, " "); if ($5 - $3 > 40) found = 1 } END { exit !found }'
}

# By mouse: title -> a game (until the board shows) -> menu -> settings
# (the game mode one step on) -> menu -> scores -> menu -> info -> Esc.
play_by_mouse() {
    local session=$1 prefix=$2
    start_game "$session"
    settle
    shot "${prefix}_3_title"
    click 257 185 # start
    for attempt in $(seq 60); do
        # Wander between a few cells, in case the first has no stone near it.
        xdotool mousemove --window "$window" $((225 + attempt % 4 * 16)) $((200 + attempt % 3 * 16))
        board_shows && break
        sleep 0.25
    done
    board_shows || fail "the board never showed"
    shot "${prefix}_4_game"

    click 30 510 # menu
    settle
    click 257 237 # set
    settle
    click 462 163 # the Gamemode row's ">"
    sleep 0.5
    shot "${prefix}_5_settings"
    click 30 510
    settle
    click 257 290 # score
    settle
    shot "${prefix}_6_scores"
    click 30 510
    settle
    click 257 340 # about
    settle
    shot "${prefix}_7_info"
    end_game
}
