# The veldrin command line: help, version, usage errors, exit codes of a headless run.
source "$(dirname "$0")/common.sh"

expect_exit 0 "$VELDRIN" --help
expect_in "--resolution WxH" "$scratch/out"
expect_in "--no-config" "$scratch/out"
expect_exit 0 "$VELDRIN" -h
expect_in "--resolution WxH" "$scratch/out"
expect_exit 0 "$VELDRIN" --version
expect_in "veldrin " "$scratch/out"

expect_exit 0 "$VELDRIN" -v
expect_in "veldrin " "$scratch/out"

for bad in "--bogus" "--resolution 1920x1080" "--start-part 9" "--fps 0" "--no-config=yes" "-x --headless"; do
  # shellcheck disable=SC2086
  expect_exit 2 "$VELDRIN" $bad
  expect_in "usage: veldrin" "$scratch/err"
done

expect_exit 255 "$VELDRIN" --headless --data "$scratch/missing.dat"
expect_in "ERROR: Error reading datafile: cannot read $scratch/missing.dat: No such file or directory" "$scratch/err"
# After "--" nothing is an option: "--bogus" is classic switch text, which the show ignores.
expect_exit 0 "$VELDRIN" --headless --duration 100 --data "$VELDRIN_DAT" -- --bogus

head -c 3000000 "$VELDRIN_DAT" > "$scratch/damaged.dat"
printf '\x00\x00\x00\x00' | dd of="$scratch/damaged.dat" bs=1 seek=2068400 conv=notrunc status=none
expect_exit 255 "$VELDRIN" --headless --start-part 3 --data "$scratch/damaged.dat"
expect_in "ERROR: Corrupt data file" "$scratch/err"

expect_exit 0 "$VELDRIN" --headless --resolution 800x600 --duration 100 --data "$VELDRIN_DAT"
expect_exit 0 "$VELDRIN" --headless --no-config --duration 100 --data "$VELDRIN_DAT"

# Headless runs neither read nor write the settings file: a damaged one changes nothing.
mkdir -p "$scratch/config/veldrin"
printf 'resolution = 12x34\n\x01\x02\n' >"$scratch/config/veldrin/veldrin.conf"
expect_exit 0 env XDG_CONFIG_HOME="$scratch/config" "$VELDRIN" --headless --duration 100 --data "$VELDRIN_DAT"
[ ! -s "$scratch/err" ] || fail "a headless run spoke of the settings: $(cat "$scratch/err")"

# No display at all: the show does not play into an invisible window, it says so and ends.
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$scratch/no-runtime" "$@"; }
for args in "--resolution 320x240" "" "--no-config --windowed"; do
  # shellcheck disable=SC2086
  expect_exit 255 without_display "$VELDRIN" $args --data "$VELDRIN_DAT"
  [ "$(cat "$scratch/err")" = "ERROR: no display to show the show on (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless or --capture to run without one" ] ||
    fail "without a display, '$args' said: $(head -c 400 "$scratch/err")"
done

# A display that is named but cannot be reached is named in the answer. (The X library's failed
# connection keeps a buffer that the sanitizer build's leak checker would report against code not ours.)
expect_exit 255 env -u WAYLAND_DISPLAY DISPLAY=:7391 XDG_RUNTIME_DIR="$scratch/no-runtime" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$VELDRIN" --data "$VELDRIN_DAT"
expect_in "ERROR: no display to show the show on (DISPLAY=:7391 cannot be reached)" "$scratch/err"

expect_exit 255 "$VELDRIN" --headless --pixel-format argb1555 --data "$VELDRIN_DAT"
expect_in "ERROR: Video set-up failed" "$scratch/err"

# The timedemo runs every built part and reports it.
expect_exit 0 "$VELDRIN" --bench --fps 10 --resolution 320x240 --bench-json "$scratch/bench.json" --data "$VELDRIN_DAT"
expect_in "still picture" "$scratch/out"
expect_in '"median_ms"' "$scratch/bench.json"

finish

# Sizes beyond the dialog's first five play; "native" without a screen says what it plays at.
expect_exit 0 "$VELDRIN" --headless --resolution 1024x768 --duration 100 --data "$VELDRIN_DAT"
expect_exit 0 "$VELDRIN" --headless --resolution native --duration 100 --data "$VELDRIN_DAT"
expect_in "native: no screen to measure, playing at 640x480" "$scratch/err"
expect_exit 2 "$VELDRIN" --resolution 1920x1080
expect_in "nearest: 1440x1080 or 1920x1440" "$scratch/err"
