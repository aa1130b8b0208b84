#!/usr/bin/env bash
# Cross-builds the engine, the game library, the tests and the benchmarks for arm64 with Debian's
# cross compiler against Debian's arm64 library packages (multiarch), and runs the test suite
# under qemu-user through ctest: once on a processor with NEON only (cortex-a72, as most phones),
# once on qemu's default processor, which has SVE2 (the newest phones), so that each of the
# renderer's vector paths runs. Installs what is missing.
#
#   tools/arm64.sh
# Environment: BUILD_DIR (default build-arm64), JOBS, ARM64_SVE2_TESTS (default all: the whole
# suite on the SVE2 processor too; "engine" runs only the engine's tests there).
#
# Left out under qemu: the Java VM tests and the desktop host (this machine's JDK is not arm64,
# and the desktop host is a window of this machine's Java VM); ./play, which starts the built
# programs itself, skips its test.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
# libsdl2-mixer-dev:arm64 needs a JACK development package of the same kind (JACK 1 or 2) as the
# native one, since the two kinds exclude each other across architectures.
jack=libjack-dev
if dpkg-query -W -f='${Status}' libjack-jackd2-dev 2>/dev/null | grep -q "install ok installed"; then
  jack=libjack-jackd2-dev
fi
packages=(g++-aarch64-linux-gnu qemu-user)
for p in libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libpixman-1-dev libpugixml-dev libgtest-dev libhwy-dev \
  libbenchmark-dev libsdl2-mixer-dev "$jack"; do
  packages+=("$p:arm64")
done
# shellcheck source=tools/install_packages.sh
source tools/install_packages.sh
install_missing_packages "${packages[@]}"

build_dir="${BUILD_DIR:-build-arm64}"
jobs="${JOBS:-$(nproc)}"
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"

# Which of Highway's targets dynamic dispatch picks on each processor, for the log.
probe="$build_dir/hwy_target"
aarch64-linux-gnu-g++ -std=c++20 -O2 -ffp-contract=off -I. tools/hwy_target.cpp -o "$probe" -lhwy
echo "arm64: Highway dispatches to $(QEMU_CPU=cortex-a72 qemu-aarch64 "$probe") on cortex-a72 and to" \
  "$(env -u QEMU_CPU qemu-aarch64 "$probe") on qemu's default processor"

echo "arm64: the suite under qemu on cortex-a72 (NEON)"
QEMU_CPU=cortex-a72 ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900
if [ "${ARM64_SVE2_TESTS:-all}" = "engine" ]; then
  echo "arm64: the engine's tests under qemu's default processor (SVE2)"
  env -u QEMU_CPU ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900 -L engine
else
  echo "arm64: the suite under qemu's default processor (SVE2)"
  env -u QEMU_CPU ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900
fi
