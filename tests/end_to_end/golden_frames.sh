# Golden runs: the CRC-32 of every presented frame, compared with a reviewed baseline.
# Rebaseline with scripts/rebaseline-goldens.sh after looking at the frames.
source "$(dirname "$0")/common.sh"

run_golden() {
  local name=$1
  shift
  expect_exit 0 "$VELDRIN" --headless --frame-log "$scratch/$name.txt" --data "$VELDRIN_DAT" "$@"
  if [ -n "${REBASELINE:-}" ]; then
    cp "$scratch/$name.txt" "$GOLDEN_DIR/$name.txt"
  else
    diff -u "$GOLDEN_DIR/$name.txt" "$scratch/$name.txt" || fail "frames of $name differ from the baseline"
  fi
}

run_golden still_picture_320x240 --resolution 320x240 --start-part 3 --fps 4 --duration 8000
run_golden still_picture_800x600 --resolution 800x600 --start-part 3 --fps 1 --duration 1000

finish
