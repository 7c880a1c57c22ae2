#!/usr/bin/env bash
# Installs what is missing, checks the includes and the build files against
# the layer table (and tests that check), builds, and runs every test: the
# normal build, then the build with the address and undefined-behaviour
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.py
python3 scripts/tests/check_layers_test.py
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

# The sanitizer build leaves out the benchmarks; every test runs again under it.
BUILD_TYPE=Debug scripts/build.sh build-sanitize -DTESSERA_SANITIZE=ON -DTESSERA_BUILD_BENCHMARKS=OFF
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 600)
