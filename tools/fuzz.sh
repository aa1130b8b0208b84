#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and runs each for a fixed time from a copy of
# its seed corpus (fuzz/corpus/<target>/), all targets at once, one process each. New inputs stay
# in a temporary folder: the checkout is never written to. An input that crashes a target, breaks
# one of its checks or runs too long is saved under BUILD_DIR/crashes/<target>/ and the script
# fails; once the fault is fixed, that input joins fuzz/corpus/<target>/ as a regression test.
#
#   tools/fuzz.sh                     every target for 20 s
#   FUZZ_SECONDS=300 tools/fuzz.sh    longer runs
# Environment: FUZZ_SECONDS (default 20), FUZZ_TARGETS (names, default all), BUILD_DIR (default
# build-fuzz), JOBS (build jobs).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${JOBS:-$(nproc)}"
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name%_fuzz}")
  done
fi

# clang and its sanitizer and libFuzzer runtimes; the rest comes with ./test's packages.
packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON \
  -DBUILD_BENCHMARKS=OFF -DFUZZ=ON >/dev/null
cmake --build "$build_dir" --target fuzz_targets -j "$jobs"

# In memory where there is such a folder: the settings store syncs every file it writes.
scratch_root="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
work="$(mktemp -d "$scratch_root/fuzz-run.XXXXXX")"
trap 'rm -rf "$work"' EXIT
logs="$build_dir/fuzz-logs"
mkdir -p "$logs"

# A crash report is the target's own; leaks count as faults too.
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1"

declare -A pids
for target in "${targets[@]}"; do
  corpus="$work/corpus/$target"
  crashes="$build_dir/crashes/$target"
  rm -rf "$crashes"
  mkdir -p "$corpus" "$crashes" "$work/tmp/$target"
  cp fuzz/corpus/"$target"/* "$corpus"/
  dictionary=()
  [ -f "fuzz/dict/$target.dict" ] && dictionary=(-dict="fuzz/dict/$target.dict")
  # -close_fd_mask=2 keeps the engine's diagnostics (one per bad input) out of the log. No reader
  # needs a single block of more than 1 GiB (the largest image is 256 MiB of pixels): a bigger
  # request is a damaged length taken on trust, and a fault.
  TMPDIR="$work/tmp/$target" "$build_dir/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=25 \
    -malloc_limit_mb=1024 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$crashes/" "${dictionary[@]}" "$corpus" \
    >"$logs/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$target.log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$target.log")"
    echo "fuzz $target: ${runs:-?} inputs in ${seconds} s (${rate:-?}/s), no fault"
  else
    failed+=("$target")
    echo "fuzz $target: FAILED; the report:"
    grep -v '^#[0-9]' "$logs/$target.log" | tail -n 40 || true
    for input in "$build_dir/crashes/$target"/*; do
      if [ -e "$input" ]; then echo "fuzz $target: the input is saved as $input"; fi
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: faults found by ${failed[*]}; fix them and add each input to fuzz/corpus/<target>/"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
