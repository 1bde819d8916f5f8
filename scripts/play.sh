#!/usr/bin/env bash
# Builds everything, generates the data file and plays the show. Extra arguments go to veldrin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/dependencies.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec build/src/app/veldrin "$@"
