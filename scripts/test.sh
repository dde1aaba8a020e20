#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds with warnings as errors,
# and runs the suites with CTest, which starts a private MariaDB server for the run and
# stops it afterwards.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build="$root/build-test"
scripts/deps.sh
# The benchmarks are no tests: left out unless TRAMELIA_BENCHMARKS=ON (CI builds them too).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRAMELIA_WERROR=ON \
  -DTRAMELIA_BENCHMARKS="${TRAMELIA_BENCHMARKS:-OFF}"
ninja -C "$build" -j2
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
