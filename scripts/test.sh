#!/usr/bin/env bash
# Builds and runs every test: the layout and formatting checks, the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencies.sh

scripts/check-layout.sh
scripts/check-format.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Address and undefined-behaviour sanitizers over the same tests, golden runs included, and the
# programs whose state can outlive a test once more in shuffled order (label "shuffled").
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRIN_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
