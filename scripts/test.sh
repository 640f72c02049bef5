#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a check that
# every include under src/ points down and one that the README's departures
# and the code's markers agree, the suite in a normal build, a check
# of the installed tree in a temporary prefix (desktop entry, metainfo,
# icons, the installed command and its data folder), the Debian package
# (built, checked by lintian, installed with apt, run, purged), the browser build
# played in headless Chromium (its download and start-up budgets printed),
# one quick run of the benchmarks and of the desktop figures against a bare
# SDL window (which only report; their timings never fail the run), a short
# run of each fuzzer, and the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows build's suite, zip and installer
# under Wine. Run as root on Debian 12 from the repository's top folder.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
# Each stage says when it began, in minutes since the command started, so a
# slow run shows where its time went.
stage() { printf '== %s  [at %d:%02d]\n' "$*" $((SECONDS / 60)) $((SECONDS % 60)); }
stage "the packages this needs"
bash scripts/install-deps.sh test
export QUOREL_DEPS_INSTALLED=test
# The normal build; the page's tests compare their start-up with its program.
build=build-test
export QUOREL_DESKTOP_BUILD="$PWD/$build"

# The Windows build compiles for about ten minutes of both processors. It
# starts now, at the lowest priority, and takes only the time the stages
# below leave idle; it is held still while the page's tests and the
# benchmarks time what they run. Its tests run under Wine at the end.
windows_log="$PWD/build-windows.log"
nice -n 19 bash scripts/windows.sh test-build </dev/null >"$windows_log" 2>&1 &
windows_build=$!
# The build's processes: the script and every process under it.
windows_build_processes() {
  local pids=("$windows_build") i=0
  while [ "$i" -lt "${#pids[@]}" ]; do
    pids+=($(pgrep -P "${pids[$i]}" || true))
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
# Twice round: a process started while the first signal went out gets the
# second.
signal_windows_build() {
  local round
  for round in 1 2; do
    kill -"$1" $(windows_build_processes) 2>/dev/null || true
  done
}
# A failed stage ends the command; the build must not run on after it, nor
# stay held.
stop_windows_build() {
  signal_windows_build TERM
  signal_windows_build CONT
}
trap stop_windows_build EXIT

stage "the folders' floors: every include points down"
/usr/bin/python3 scripts/check-layers.py --report

stage "every departure listed in the README is marked in the code, and the reverse"
/usr/bin/python3 scripts/check-departures.py

stage "normal build and tests"
# Line tables are all the debug information a failure's backtrace needs
# (-g1); the full kind takes a fifth of the compiler's time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DQUOREL_WERROR=ON
cmake --build "$build" -j"$jobs"
# The exchange's runs over a slow link and around stale locks (ExchangeTurnsLoad)
# spend minutes waiting on the network: they run later, beside the sanitizer
# build.
ctest --test-dir "$build" -j"$jobs" --output-on-failure -E ExchangeTurnsLoad

stage "the installed tree"
bash scripts/check-install.sh "$build"

stage "the Debian package: built, checked by lintian, installed with apt, run and purged"
bash scripts/deb.sh test

stage "the browser build"
bash scripts/web.sh
stage "the page, played in headless Chromium (the Windows build held)"
signal_windows_build STOP
bash scripts/web.sh test

stage "benchmarks (one short run, for the record)"
"$build"/bench/quorel_bench --benchmark_min_time=0.05
bash bench/desktop_figures.sh "$build" || echo "the desktop figures could not be taken"
signal_windows_build CONT

if [ -f fuzz/run_quick.sh ]; then
  stage "short fuzzing runs"
  bash fuzz/run_quick.sh build-fuzz
fi

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# -Og: the sanitizers' checks stay whole, while the suite's long drawing,
# synthesizing and playing cases run up to three times as fast as
# unoptimised, and the build compiles less.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DQUOREL_SANITIZE=ON \
  -DQUOREL_WERROR=ON -DQUOREL_BENCHMARKS=OFF
# The slow exchange runs of the normal build leave the processors idle while
# they wait on the network, so they run while the sanitizer build compiles,
# which yields the processors to them. Under the sanitizers they are left out:
# they run the same code as the quick load test, which stays in.
slow_log="$build/exchange-turns-load.log"
ctest --test-dir "$build" -j3 --output-on-failure -R ExchangeTurnsLoad >"$slow_log" 2>&1 &
slow_runs=$!
nice -n 15 cmake --build build-sanitize -j"$jobs"
stage "the exchange's runs over a slow link and around stale locks (normal build)"
slow_status=0
wait "$slow_runs" || slow_status=$?
cat "$slow_log"
if [ "$slow_status" -ne 0 ]; then exit "$slow_status"; fi
stage "the suite under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize -j"$jobs" --output-on-failure -E ExchangeTurnsLoad

stage "the Windows build, finished"
windows_status=0
wait "$windows_build" || windows_status=$?
trap - EXIT
cat "$windows_log"
if [ "$windows_status" -ne 0 ]; then exit "$windows_status"; fi
stage "the Windows build's suite, zip and installer, under Wine"
bash scripts/windows.sh test-run
