#!/usr/bin/env bash
# Peak resident memory of a long monkey run of the replay tool, read from the kernel's
# accounting of the finished child (GNU time's maximum resident set size).
#
#   bench/monkey_memory.sh BUILD_DIR [GAME_SECONDS] [SEED]
#
# GAME_SECONDS defaults to 1800 (half an hour of play), SEED to 1. Prints the tool's summary
# line of screens reached and the peak in MiB; exits with the tool's status.
set -euo pipefail

build=${1:?usage: bench/monkey_memory.sh BUILD_DIR [GAME_SECONDS] [SEED]}
seconds=${2:-1800}
seed=${3:-1}
tool="$build/tools/replay/replay"
[[ -x "$tool" ]] || { echo "monkey_memory: no replay tool at $tool (build the replay target)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "monkey_memory: needs GNU time (Debian package time)" >&2; exit 2; }

out=$(mktemp -d /tmp/monkey_memory_XXXXXX)
trap 'rm -rf -- "$out"' EXIT

status=0
/usr/bin/time -f '%M %e' -o "$out/usage" "$tool" --monkey "$seconds" --seed "$seed" --out "$out/files" \
    >"$out/log" 2>&1 || status=$?
grep -E '^monkey: screens reached' "$out/log" || tail -n 5 "$out/log"
read -r peak_kib wall <"$out/usage"
awk -v k="$peak_kib" -v w="$wall" -v s="$seconds" -v seed="$seed" \
    'BEGIN { printf "monkey_memory: %s s of play, seed %s: peak RSS %.1f MiB (%d KiB), %s s wall\n", s, seed, k / 1024, k, w }'
exit "$status"
