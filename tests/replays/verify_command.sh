#!/usr/bin/env bash
# `quorel --verify` as a player runs it: every golden replay matches (exit
# status 0, one line each), and a replay cut short or a missing file is said
# plainly and makes the status 1, the good ones beside them still checked.
#
#     verify_command.sh QUOREL REPLAY_FOLDER [RUNNER]
# RUNNER (wine) runs a program built for another system.
set -uo pipefail
folder=$2
quorel=("$1")
[ -z "${3:-}" ] || quorel=("$3" "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
    echo "FAILED: $*"
    exit 1
}

goldens=("$folder"/*.qrp)
# A Windows program ends its lines with CR LF.
out=$("${quorel[@]}" --verify "${goldens[@]}") || fail "the golden replays do not all match: $out"
out=${out//$'\r'/}
[ "$(grep -c ': matches$' <<<"$out")" -eq "${#goldens[@]}" ] || fail "not one matching line per replay: $out"
echo "$out"

head -c 300 "${goldens[0]}" >cut.qrp
out=$("${quorel[@]}" --verify "${goldens[0]}" cut.qrp missing.qrp)
status=$?
out=${out//$'\r'/}
[ "$status" -eq 1 ] || fail "exit status $status for a replay cut short and a missing one"
grep -q '^cut.qrp: cut short$' <<<"$out" || fail "the replay cut short is not said so: $out"
grep -q '^missing.qrp: cannot be read$' <<<"$out" || fail "the missing replay is not said so: $out"
grep -q ': matches$' <<<"$out" || fail "the good replay beside them was not checked: $out"
[ ! -e Quorel.ini ] || fail "--verify wrote a file"
echo "a replay cut short and a missing one: exit status 1, said plainly"
