#!/usr/bin/env bash
# Runs a Windows program under Wine for CMake and ctest (the toolchain's
# emulator), with its output passed on only once it has ended. Wine's own
# services (the desktop's explorer.exe, a console's conhost.exe) start
# beside the first program that needs them and live on after it, holding
# whatever that program's output was: a pipe of ctest's would then never
# close, and ctest would wait for it forever. Here they hold a file.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
exit "$status"
