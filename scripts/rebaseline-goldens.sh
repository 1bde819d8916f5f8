#!/usr/bin/env bash
# Rewrites the golden frame logs from the current build. Only after the tests of the pixel
# rules pass and someone has looked at the frames: goldens catch change, not correctness.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
REBASELINE=1 VELDRIN="$build/src/app/veldrin" VELDRIN_DATA_TOOL="$build/tools/veldrin_data/veldrin-data" \
  VELDRIN_DAT="$build/veldrin.dat" GOLDEN_DIR="$PWD/tests/end_to_end/golden" \
  bash tests/end_to_end/golden_frames.sh
git diff --stat -- tests/end_to_end/golden
