# The default data file: the same bytes on every build, songs in their slots, the archive after them.
source "$(dirname "$0")/common.sh"

expect_exit 0 "$VELDRIN_DATA_TOOL" build "$scratch/a.dat"
expect_exit 0 "$VELDRIN_DATA_TOOL" build "$scratch/b.dat"
cmp -s "$scratch/a.dat" "$scratch/b.dat" || fail "two builds differ"
cmp -s "$scratch/a.dat" "$VELDRIN_DAT" || fail "a fresh build differs from the build's data file"

for offset in 0 626155 1614891; do
  [ "$(dd if="$VELDRIN_DAT" bs=1 skip="$offset" count=17 status=none)" = "Extended Module: " ] ||
    fail "no XM module at offset $offset"
done
[ "$(dd if="$VELDRIN_DAT" bs=1 skip=2068325 count=2 status=none | od -An -tx1 | tr -d ' \n')" = "60ea" ] ||
  fail "the archive does not start at 2,068,325"

expect_exit 0 "$VELDRIN_DATA_TOOL" list "$VELDRIN_DAT"
expect_in "lorvin.bin" "$scratch/out"
expect_exit 0 "$VELDRIN_DATA_TOOL" extract "$VELDRIN_DAT" lorvin.bin -o "$scratch/lorvin.bin"
[ "$(stat -c %s "$scratch/lorvin.bin")" -eq 614400 ] || fail "lorvin.bin is not 640 x 480 x 2 bytes"

# A song renders to music: 20 seconds of 44.1 kHz stereo from order 32.
expect_exit 0 "$VELDRIN_DATA_TOOL" render-song "$VELDRIN_DAT" fx.xm --order 32 --seconds 20 -o "$scratch/fx.wav"
[ "$(stat -c %s "$scratch/fx.wav")" -eq $((44 + 20 * 44100 * 4)) ] || fail "render-song wrote the wrong length"
expect_exit 1 "$VELDRIN_DATA_TOOL" render-song "$VELDRIN_DAT" FX.XM -o "$scratch/x.wav"

finish
