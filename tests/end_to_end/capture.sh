# Capture: the still picture at 10 frames per second for 8 seconds, frames and music in step.
source "$(dirname "$0")/common.sh"

expect_exit 0 "$VELDRIN" --capture "$scratch/frames" --resolution 640x480 --start-part 3 --fps 10 --duration 8000 \
  --data "$VELDRIN_DAT"
frames=$(find "$scratch/frames" -name 'frame-*.png' | wc -l)
[ "$frames" -eq 80 ] || fail "captured $frames frames, expected 80"
[ -f "$scratch/frames/frame-000079.png" ] || fail "frames are not numbered from 0"
size=$(od -An -tu1 -j16 -N8 "$scratch/frames/frame-000000.png" | tr -s ' ')
[ "$size" = " 0 0 2 128 0 0 1 224" ] || fail "frame is not 640 x 480: $size"
audio=$(stat -c %s "$scratch/frames/audio.wav")
[ "$audio" -eq $((44 + 80 * 44100 / 10 * 4)) ] || fail "audio.wav has $audio bytes, expected 8 s"

finish
