#!/usr/bin/env bash
# The game on a desktop, measured against a floor: a bare SDL2 program
# (bench/desktop/floor_window.cpp) that opens the same 514 x 528 window with a
# renderer and presents a cleared frame every 15 ms. Both run side by side in
# the same X server, in turn, round after round, so that each ratio is taken
# under the same load; the figures are medians with their spread (min..max).
#
#   bench/desktop_figures.sh BUILD_DIR
#
# BUILD_DIR holds the game (src/quorel) and, built beside the benchmarks,
# the floor program and the probe (bench/floor_window, bench/first_frame).
#
# It prints:
#   - start-up: from the program's start until its window shows its first
#     frame (bench/desktop/first_frame.cpp watches the X server for it),
#     wall-clock and the program's own CPU time; and the CPU time of
#     `quorel --version` with the number of shared libraries it loads;
#   - idle CPU, in % of one core, over a few quiet seconds: the title with
#     background and music off, the title with both on (the pointer outside
#     the window), a game in play with the background on (the pointer on the
#     board);
#   - beside them, for what the background alone costs: the floor drawing
#     two full-window layers like the game's background;
#   - memory on the title (background and music on): private, and of it the
#     written pages (the rest is library code that counts as private only
#     while no other process maps it), and resident.
#
# The X server is the one DISPLAY names, or else an Xvfb started here. GL
# runs on Mesa's software rasteriser (llvmpipe), the worst case a player
# meets; sound goes to SDL's dummy driver, which still asks for every sample
# in real time, so the music costs what it costs. The figures are for the
# record: nothing here passes or fails on them. Exits 0 with a note when no X
# server can be had.
#
# QUOREL_BENCH_ROUNDS (default 3) and QUOREL_BENCH_SECONDS (default 4, the
# length of each idle sample) trade time for steadier figures.
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build_dir="$(cd "$1" && pwd)"
quorel="$build_dir/src/quorel"
rounds="${QUOREL_BENCH_ROUNDS:-3}"
seconds="${QUOREL_BENCH_SECONDS:-4}"
settle_seconds=2
floor="$build_dir/bench/floor_window"
first_frame="$build_dir/bench/first_frame"

skip() {
    echo "desktop figures skipped: $*"
    exit 0
}

[ -x "$quorel" ] || skip "no game at $quorel"
[ -x "$floor" ] && [ -x "$first_frame" ] || skip "the floor program or the first-frame probe was not built" \
    "(the X11 and Xdamage development files are missing)"
for command in xvfb-run xdotool; do
    command -v "$command" >/dev/null || skip "$command is not installed"
done

# Without an X server, the script runs again in an Xvfb of its own, on a
# screen where the game's window opens at scale 1, like the floor's. The
# server never resets: a program starting just as the last one left would
# find no display.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$build_dir"
fi

work=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
mkdir -p "$work/game"
cd "$work/game" || exit 1

renderer=$("$floor" --which 2>&1) || skip "the floor program cannot open a window: $renderer"

# --- small statistics --------------------------------------------------------

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s..%s", lo, hi }'; }
# "median (min..max)" of the numbers in a file, with a format for each.
summary() {
    local file=$1 format=$2
    printf "$format (%s)" "$(median <"$file")" "$(awk -v f="$format" '{ printf f "\n", $1 }' "$file" | spread)"
}
ratio_lines() { paste "$1" "$2" | awk '{ printf "%.3f\n", ($2 > 0 ? $1 / $2 : 0) }'; }

# --- start-up ----------------------------------------------------------------

startup_round() {
    local name=$1
    shift
    local figures
    rm -f Quorel.ini
    figures=$("$first_frame" "$@") || return 1
    echo "${figures% *}" >>"$work/startup_wall_$name"
    echo "${figures#* }" >>"$work/startup_cpu_$name"
}

version_cpu_ms() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.1f\n", ($1 + $2) * 1000 }'
}

# --- idle CPU and memory ---------------------------------------------------

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
now_ns() { date +%s%N; }

# Starts a program, waits for its window, runs the set-up steps, lets it
# settle and samples its CPU share over the quiet seconds; with `memory`,
# also its private and resident memory at the end of the sample.
idle_sample() {
    local name=$1 title=$2 setup=$3 memory=$4
    shift 4
    rm -f Quorel.ini
    "$@" >/dev/null 2>&1 &
    program_pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
    if [ -z "$window" ]; then
        skip "no window of $1 appeared"
    fi
    # On the title the pointer rests outside the window; in a game it rests
    # on the board, where it clicked "start".
    xdotool mousemove 0 0
    case $setup in
        quiet) xdotool type --window "$window" --delay 100 bm ;;
        play) xdotool mousemove --window "$window" 257 185 click 1 ;;
    esac
    sleep "$settle_seconds"
    [ "$setup" = play ] && sleep 2  # the fade, the chapter's caption and the board coming in
    local ticks0 ticks1 wall0 wall1 hz
    hz=$(getconf CLK_TCK)
    ticks0=$(cpu_ticks "$program_pid")
    wall0=$(now_ns)
    sleep "$seconds"
    ticks1=$(cpu_ticks "$program_pid")
    wall1=$(now_ns)
    awk -v t="$((ticks1 - ticks0))" -v hz="$hz" -v w="$((wall1 - wall0))" \
        'BEGIN { printf "%.2f\n", 100 * (t / hz) / (w / 1e9) }' >>"$work/idle_$name"
    if [ "$memory" = memory ]; then
        awk '/^Rss:/ { rss = $2 } /^Private_Clean:/ { clean = $2 } /^Private_Dirty:/ { dirty = $2 }
             END { printf "%.1f %.1f %.1f\n", (clean + dirty) / 1024, rss / 1024, dirty / 1024 }' \
            "/proc/$program_pid/smaps_rollup" >>"$work/memory_$name"
    fi
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
}

echo "== desktop figures: $rounds rounds, idle samples of $seconds s; renderer: $renderer"
echo "   game: $quorel"

for _ in $(seq "$rounds"); do
    for _ in 1 2 3; do
        startup_round game "$quorel" || skip "the game showed no frame"
        startup_round floor "$floor" || skip "the floor program showed no frame"
    done
    idle_sample floor Floor none memory "$floor"
    idle_sample floor_layers Floor none none "$floor" --background
    idle_sample title_quiet Quorel quiet none "$quorel"
    idle_sample title Quorel none memory "$quorel"
    idle_sample play Quorel play none "$quorel"
done
for _ in $(seq 10); do
    version_cpu_ms "$quorel" --version >>"$work/version_cpu"
done

ratio_lines "$work/startup_wall_game" "$work/startup_wall_floor" >"$work/startup_wall_ratio"
ratio_lines "$work/startup_cpu_game" "$work/startup_cpu_floor" >"$work/startup_cpu_ratio"
for name in floor_layers title_quiet title play; do
    ratio_lines "$work/idle_$name" "$work/idle_floor" >"$work/idle_ratio_$name"
done
for name in title floor; do
    cut -d' ' -f1 "$work/memory_$name" >"$work/private_$name"
    cut -d' ' -f2 "$work/memory_$name" >"$work/resident_$name"
    cut -d' ' -f3 "$work/memory_$name" >"$work/written_$name"
done

echo "start-up to the first frame, wall ms:  game $(summary "$work/startup_wall_game" %.0f)" \
    " floor $(summary "$work/startup_wall_floor" %.0f)  ratio $(summary "$work/startup_wall_ratio" %.2f)"
echo "start-up to the first frame, CPU ms:   game $(summary "$work/startup_cpu_game" %.0f)" \
    " floor $(summary "$work/startup_cpu_floor" %.0f)  ratio $(summary "$work/startup_cpu_ratio" %.2f)"
echo "quorel --version, CPU ms:              $(summary "$work/version_cpu" %.1f)," \
    "$(ldd "$quorel" | grep -c '=>') shared libraries linked"
echo "idle CPU, % of a core:                 floor $(summary "$work/idle_floor" %.1f)"
echo "  the floor drawing two background-like layers: $(summary "$work/idle_floor_layers" %.1f)" \
    " ratio $(summary "$work/idle_ratio_floor_layers" %.1f)"
echo "  title, background and music off:     $(summary "$work/idle_title_quiet" %.1f)" \
    " ratio $(summary "$work/idle_ratio_title_quiet" %.1f)"
echo "  title, background and music on:      $(summary "$work/idle_title" %.1f)" \
    " ratio $(summary "$work/idle_ratio_title" %.1f)"
echo "  a game in play, background on:       $(summary "$work/idle_play" %.1f)" \
    " ratio $(summary "$work/idle_ratio_play" %.1f)"
echo "memory on the title, MB:               private $(summary "$work/private_title" %.1f)," \
    "of it written $(summary "$work/written_title" %.1f);  resident $(summary "$work/resident_title" %.1f)"
echo "  (the floor's:                        private $(summary "$work/private_floor" %.1f)," \
    "of it written $(summary "$work/written_floor" %.1f);  resident $(summary "$work/resident_floor" %.1f))"
