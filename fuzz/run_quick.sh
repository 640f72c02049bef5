#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 into the build directory given as
# the only argument and runs each for a short, bounded time from its seed
# corpus. Any crash, sanitizer report or time-out fails the script; the input
# that caused it is kept in <build>/fuzz-artifacts/.
#
#   fuzz/run_quick.sh build-fuzz
#
# For a longer run, e.g. overnight on two cores, after one quick run has built
# the targets:
#
#   build-fuzz/fuzz/fuzz_read_container -max_total_time=28800 -jobs=2 -workers=2 \
#       -timeout=10 -artifact_prefix=build-fuzz/fuzz-artifacts/ \
#       build-fuzz/fuzz-corpus/fuzz_read_container fuzz/corpus/fuzz_read_container
#
# and the same for fuzz_unpack_stream, fuzz_settings_payload,
# fuzz_merge_download and fuzz_read_replay. New inputs found go to build-fuzz/fuzz-corpus/; copy
# small interesting ones into fuzz/corpus/<target>/ by hand.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 <build directory>" >&2
    exit 2
fi

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(mkdir -p "$1" && cd "$1" && pwd)"
seconds="${QUOREL_FUZZ_SECONDS:-20}"
targets=(fuzz_unpack_stream fuzz_read_container fuzz_settings_payload fuzz_merge_download fuzz_read_replay)

CC=clang-14 CXX=clang++-14 cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DQUOREL_FUZZ=ON -DQUOREL_TESTS=OFF -DQUOREL_BENCHMARKS=OFF
cmake --build "$build_dir" -j2 --target "${targets[@]}"

mkdir -p "$build_dir/fuzz-artifacts"
for target in "${targets[@]}"; do
    work_corpus="$build_dir/fuzz-corpus/$target"
    mkdir -p "$work_corpus"
    echo "== $target for ${seconds} s"
    "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build_dir/fuzz-artifacts/$target-" \
        "$work_corpus" "$source_dir/fuzz/corpus/$target"
done
echo "all fuzz targets ran clean"
