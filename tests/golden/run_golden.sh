#!/usr/bin/env bash
# One golden run: plays a part headless and compares the CRC-32 of every presented frame with the
# reviewed log tests/golden/NAME.txt. With REBASELINE set, writes the log instead (see
# scripts/rebaseline-goldens.sh). Usage: run_golden.sh NAME VELDRIN_ARGS...
source "$(dirname "$0")/../end_to_end/common.sh"

name=$1
shift
expect_exit 0 "$VELDRIN" --headless --data "$VELDRIN_DAT" --frame-log "$scratch/$name.txt" "$@"
if [ -n "${REBASELINE:-}" ]; then
  cp "$scratch/$name.txt" "$GOLDEN_DIR/$name.txt"
else
  diff -u "$GOLDEN_DIR/$name.txt" "$scratch/$name.txt" || fail "frames of $name differ from the baseline"
fi
finish
