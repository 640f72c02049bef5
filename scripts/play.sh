#!/usr/bin/env bash
# Installs what is missing, builds Quorel and starts it. Run as root on
# Debian 12 from the repository's top folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOREL_TESTS=OFF -DQUOREL_BENCHMARKS=OFF
cmake --build build-release -j"$(nproc)" --target quorel
# The settings file lies beside the program, in the folder it starts in.
mkdir -p play
cd play
exec ../build-release/src/quorel
