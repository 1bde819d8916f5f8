#!/usr/bin/env bash
# The show's window in a real X server (Xvfb), with and without a window manager: full screen
# letterboxes the whole frame on the screen, Alt+Enter toggles both ways again and again, F12
# saves the frame on screen; a damaged settings file and a missing sound card each give one
# line of warning and nothing else.
# usage: show_window_xvfb_test.sh VELDRIN VELDRIN_DAT [SCREENSHOT_FOLDER]
set -euo pipefail
veldrin=$1
data=$2
shots=${3:-}
source "$(dirname "$0")/../support/xvfb.sh"
require_tools xvfb-run xdotool xprop import convert compare openbox
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the X server. $1 = "wm" to start openbox first, or "bare".
cat >"$work/case.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
veldrin=$1 data=$2 wm=$3 out=$4
fail() { echo "FAIL ($wm): $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
screen_w=1280 screen_h=720
# 640x480 on 1280x720 keeps its 4:3 shape at 960x720: bars of 160 columns left and right.
pic_w=960 pic_x=160

# xvfb-run may start us before the server answers every client: wait until it does.
for _ in $(seq 1 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done

if [ "$wm" = wm ]; then
  openbox >/dev/null 2>&1 &
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

export XDG_CONFIG_HOME=$out/config XDG_PICTURES_DIR=$out/pictures
mkdir -p "$XDG_PICTURES_DIR"
window_size() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
show_window() { xdotool search --onlyvisible --name '^Veldrin$' 2>/dev/null | head -1 || true; }
wait_for_size() {  # $1 = wanted size of the show's window
  local w="" size=""
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || fail "the show ended: $(cat "$out/err")"
    w=$(show_window)
    [ -n "$w" ] && size=$(window_size "$w") && [ "$size" = "$1" ] && { echo "$w"; return; }
    sleep 0.1
  done
  fail "the show's window is ${size:-missing}, not $1"
}
press() {  # the key goes to the show's window, the pointer over it
  local w
  w=$(show_window)
  xdotool mousemove $((screen_w / 2)) $((screen_h / 2))
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key "$1"
}
# The screen shows the frame letterboxed: black bars beside it, and inside them the frame that
# F12 saved, scaled (compared at a coarse size, which the scaling filter does not change). The
# show is paused meanwhile (P), so the frame on screen stays the one saved.
check_letterbox() {  # $1 = name of this check
  local before after shot grab
  before=$(find "$XDG_PICTURES_DIR" -name '*.png' | wc -l)
  press p
  sleep 0.3
  press F12
  for _ in $(seq 1 50); do
    after=$(find "$XDG_PICTURES_DIR" -name '*.png' | wc -l)
    [ "$after" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$after" -gt "$before" ] || fail "$1: F12 saved nothing; out: $(cat "$out/out")"
  sleep 0.3
  shot=$(ls -t "$XDG_PICTURES_DIR"/*.png | head -1)
  grab=$out/$wm-$1.png
  import -window root "$grab"
  press p
  for bar in "${pic_x}x${screen_h}+0+0" "${pic_x}x${screen_h}+$((pic_x + pic_w))+0"; do
    max=$(convert "$grab" -crop "$bar" +repage -format '%[fx:maxima.intensity*255]' info:)
    [ "${max%.*}" -le 2 ] || fail "$1: the bar $bar is not black (brightest $max)"
  done
  convert "$grab" -crop "${pic_w}x${screen_h}+${pic_x}+0" +repage -scale 40x30! "$out/a.png"
  convert "$shot" -scale 40x30! "$out/b.png"
  error=$( (compare -metric RMSE "$out/a.png" "$out/b.png" null: 2>&1 || true) | sed "s/.*(\(.*\))/\1/")
  awk -v e="$error" 'BEGIN { exit !(e < 0.04) }' || fail "$1: the screen is not the saved frame, letterboxed (error $error)"
}

start_show() {
  "$veldrin" --no-music --start-part 3 --resolution 640x480 "$@" --data "$data" >"$out/out" 2>"$out/err" &
  pid=$!
}

# Full screen from the start.
start_show --fullscreen
wait_for_size "${screen_w}x${screen_h}" >/dev/null
sleep 1
check_letterbox fullscreen
press Escape
wait "$pid" || fail "Escape ended with $?"

# Windowed, then Alt+Enter twice there and back.
start_show --windowed
wait_for_size 640x480 >/dev/null
for round in 1 2; do
  press alt+Return
  wait_for_size "${screen_w}x${screen_h}" >/dev/null
  sleep 0.5
  check_letterbox "toggle-$round"
  press alt+Return
  wait_for_size 640x480 >/dev/null
done
press Escape
wait "$pid" || fail "Escape ended with $?"
[ ! -s "$out/err" ] || fail "unexpected errors: $(cat "$out/err")"
grep -q "^veldrin: screenshot saved as $XDG_PICTURES_DIR/veldrin-part3-" "$out/out" || fail "no screenshot line: $(cat "$out/out")"
INNER
chmod +x "$work/case.sh"

status=0
for wm in bare wm; do
  mkdir -p "$work/$wm"
  run_in_x_server 1280x720x24 "$work/$wm.err" "$wm" "$work/case.sh" "$veldrin" "$data" "$wm" "$work/$wm" ||
    status=1
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/$wm"/*.png "$shots/" 2>/dev/null || true
  fi
done

# "native" in full screen on a 1920x1080 screen: the frame is drawn at 1440x1080, the screen's own
# height, and shown unscaled between two black bars of 240 columns.
cat >"$work/native.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
veldrin=$1 data=$2 out=$3
fail() { echo "FAIL (native): $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }
for _ in $(seq 1 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.1
done
export XDG_CONFIG_HOME=$out/config XDG_PICTURES_DIR=$out/pictures
mkdir -p "$XDG_PICTURES_DIR"
"$veldrin" --no-music --start-part 3 --resolution native --fullscreen --data "$data" >"$out/out" 2>"$out/err" &
pid=$!
w=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || fail "the show ended: $(cat "$out/err")"
  w=$(xdotool search --onlyvisible --name '^Veldrin$' 2>/dev/null | head -1 || true)
  [ -n "$w" ] && [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')" = 1920x1080 ] && break
  w=""
  sleep 0.1
done
[ -n "$w" ] || fail "no full-screen window"
sleep 1
xdotool mousemove 960 540
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key p
sleep 0.3
xdotool key F12
shot=""
for _ in $(seq 1 100); do
  shot=$(ls "$XDG_PICTURES_DIR"/*.png 2>/dev/null | head -1 || true)
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || fail "F12 saved nothing"
sleep 0.3
import -window root "$out/native-screen.png"
xdotool key Escape
wait "$pid" || fail "Escape ended with $?"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = 1440x1080 ] || fail "the frame is $size, not 1440x1080"
for bar in 240x1080+0+0 240x1080+1680+0; do
  max=$(convert "$out/native-screen.png" -crop "$bar" +repage -format '%[fx:maxima.intensity*255]' info:)
  [ "${max%.*}" -le 2 ] || fail "the bar $bar is not black (brightest $max)"
done
convert "$out/native-screen.png" -crop 1440x1080+240+0 +repage "$out/native-picture.png"
differing=$( (compare -metric AE "$out/native-picture.png" "$shot" null: 2>&1 || true) | cut -d' ' -f1)
[ "$differing" = 0 ] || fail "the screen is not the frame pixel for pixel ($differing pixels differ)"
INNER
chmod +x "$work/native.sh"
mkdir -p "$work/native"
run_in_x_server 1920x1080x24 "$work/native.err" native "$work/native.sh" "$veldrin" "$data" "$work/native" || status=1

# Without a sound card, and with a damaged settings file: one warning line each, and the show plays.
mkdir -p "$work/damaged/veldrin"
printf 'resolution = 640x480\nvolume = loud\n\x00\x01\x02\n' >"$work/damaged/veldrin/veldrin.conf"
cat >"$work/quiet.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
XDG_CONFIG_HOME=$3 "$1" --resolution 320x240 --duration 1500 --data "$2" >/dev/null 2>"$4"
INNER
chmod +x "$work/quiet.sh"
if ! xvfb-run -a -s "-screen 0 1024x768x24" "$work/quiet.sh" "$veldrin" "$data" "$work/damaged" "$work/quiet.err"; then
  echo "FAIL: the run with a damaged settings file did not end well: $(cat "$work/quiet.err")" >&2
  status=1
fi
grep -qx "veldrin: warning: $work/damaged/veldrin/veldrin.conf: line 2: 'volume' takes .*" "$work/quiet.err" ||
  { echo "FAIL: no warning about the settings file: $(cat "$work/quiet.err")" >&2; status=1; }
other=$(grep -v "^veldrin: warning: $work/damaged/veldrin/veldrin.conf: " "$work/quiet.err" || true)
# Where there is a sound card the music plays and says nothing; where not, one line says so.
if [ -n "$other" ] && ! { [ "$(wc -l <<<"$other")" -eq 1 ] && grep -q "^veldrin: warning: no sound output" <<<"$other"; }; then
  echo "FAIL: more on standard error than our warnings:" >&2
  echo "$other" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "show_window_under_xvfb: ok"
exit "$status"
