#!/usr/bin/env bash
# Rewrites every golden frame log (tests/golden/runs.txt) from the current build. Only after the
# unit and property tests pass and someone has looked at the frames: goldens catch change, not
# correctness. Usage: scripts/rebaseline-goldens.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
export REBASELINE=1 VELDRIN="$build/src/app/veldrin" VELDRIN_DAT="$build/veldrin.dat" GOLDEN_DIR="$PWD/tests/golden"
grep -E '^[a-z]' tests/golden/runs.txt | while read -r name arguments; do
  # shellcheck disable=SC2086  # the arguments are words, split as the list writes them
  bash tests/golden/run_golden.sh "$name" $arguments >/dev/null
done
git diff --stat -- tests/golden
