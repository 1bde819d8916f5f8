#!/usr/bin/env bash
# The setup dialog in a real X server (Xvfb): it appears, centred, with our picture under a grey
# top row; Enter starts the show at 640x480; keys choose another size and a window, which the
# next run preselects; Escape in the dialog ends with exit code 255 before any show window exists.
# On a larger screen the list offers larger sizes and Native below its first rows, reached with
# the arrow keys and with the wheel.
# usage: setup_dialog_xvfb_test.sh VELDRIN [SCREENSHOT_FOLDER]
set -euo pipefail
veldrin=$1
shots=${2:-}
source "$(dirname "$0")/../support/xvfb.sh"
require_tools xvfb-run xdotool import convert

# In a sanitizer build the X server's OpenGL driver, which SDL loads and unloads, leaves
# allocations that the leak checker reports against unknown code; the unit tests check our own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The dialog remembers its choice here, not in the user's own settings.
export XDG_CONFIG_HOME=$work/config

# Runs inside the X server: one case per call. $2 = what to do before Enter, in order ("" for
# nothing, "Escape" to leave): key names, "click@X,Y" (a click at X,Y in the dialog), "wheel-down"
# (a turn of the wheel towards the user where the pointer is); $3 = the show window's expected
# size ("" when no show window may appear).
cat >"$work/case.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
veldrin=$1 actions=$2 expected_size=$3 shot=$4 log=$5
fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
window_size() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

# xvfb-run may start us before the server answers every client: wait until it does.
for _ in $(seq 1 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

# Music off (no sound device here); the show ends through Escape, not through time.
"$veldrin" --no-music >"$log" 2>&1 &
pid=$!

dialog=""
for _ in $(seq 1 300); do
  dialog=$(xdotool search --onlyvisible --name '^Veldrin$' 2>/dev/null | head -1 || true)
  [ -n "$dialog" ] && [ "$(window_size "$dialog")" = "512x449" ] && break
  dialog=""
  kill -0 "$pid" 2>/dev/null || fail "veldrin ended before its dialog appeared: $(cat "$log")"
  sleep 0.1
done
[ -n "$dialog" ] || fail "no dialog window"
# The dialog is centred on the screen (at (256, 159) on a 1024x768 one): its top row is the grey
# fill, the row below it is the picture. It may take a moment to be drawn after the window maps.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
left=$(((screen_width - 512) / 2))
top_row=$(((screen_height - 449) / 2))
top=""
for _ in $(seq 1 100); do
  import -window root "$shot"
  top=$(convert "$shot" -format "%[pixel:p{$((left + 44)),$top_row}]" info:)
  case "$top" in "srgb(63,63,63)" | "grey25" | "gray(63)") break ;; esac
  sleep 0.2
done
case "$top" in "srgb(63,63,63)" | "grey25" | "gray(63)") ;; *) fail "dialog's top row is $top" ;; esac
below=$(convert "$shot" -format "%[pixel:p{$((left + 44)),$((top_row + 2))}]" info:)
[ "$below" != "$top" ] || fail "no picture under the top row"

# The keys go to the dialog: the pointer over it and the input focus on it.
dialog=$(xdotool search --onlyvisible --name '^Veldrin$' 2>/dev/null | head -1 || true)
[ -n "$dialog" ] || fail "the dialog went away"
xdotool mousemove $((left + 256)) $((top_row + 140))
xdotool windowfocus --sync "$dialog"
sleep 0.3
if [ "$actions" = "Escape" ]; then
  xdotool key Escape
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 255 ] || fail "Escape in the dialog ended with $status"
  grep -q . "$log" && fail "unexpected output: $(cat "$log")"
  exit 0
fi
for k in $actions; do
  case "$k" in
    click@*)
      at=${k#click@}
      xdotool mousemove $((left + ${at%,*})) $((top_row + ${at#*,})) click 1
      ;;
    wheel-down) xdotool click 5 ;;
    *) xdotool key "$k" ;;
  esac
  sleep 0.05
done
xdotool key Return

# The show's window: named like the dialog, but of the show's size. SDL may replace the window
# once while it sets up its renderer, so look again after it has settled.
show_window() {
  for w in $(xdotool search --onlyvisible --name '^Veldrin$' 2>/dev/null || true); do
    size=$(window_size "$w" || true)
    if [ -n "$size" ] && [ "$size" != "512x449" ]; then
      echo "$w $size"
      return
    fi
  done
}
found=""
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || fail "the show ended early: $(cat "$log")"
  found=$(show_window)
  [ -n "$found" ] && break
  sleep 0.1
done
[ -n "$found" ] || fail "no show window after Enter"
sleep 1
found=$(show_window)
[ -n "$found" ] || fail "the show's window went away"
show=${found% *}
size=${found#* }
[ "$size" = "$expected_size" ] || fail "the show's window is $size, not $expected_size"
import -window root "${shot%.png}-show.png"
xdotool windowfocus --sync "$show" 2>/dev/null || true
xdotool key Escape
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "Escape in the show ended with $status: $(cat "$log")"
INNER
chmod +x "$work/case.sh"

# run_case ACTIONS EXPECTED_SIZE NAME [SCREEN]
run_case() {
  run_in_x_server "${4:-1024x768}x24" "$work/$3.err" "$3" "$work/case.sh" "$veldrin" "$1" "$2" "$work/$3.png" \
    "$work/$3.log" || exit 1
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/$3"*.png "$shots/"
  fi
}

# Full screen covers the whole screen, even without a window manager; a window has the frame's size.
run_case "" "1024x768" enter                         # Enter at once: the defaults, 640x480 full screen
run_case "Tab Tab Down Tab space" "800x600" windowed  # Demo, Die, the list one down, Windowed ticked
run_case "" "800x600" remembered                     # Enter at once: the last run's choice
run_case "Escape" "" escape
grep -qx "resolution = 800x600" "$XDG_CONFIG_HOME/veldrin/veldrin.conf" || { echo "FAIL: choice not remembered" >&2; exit 1; }

# A 1280x1024 screen: after the five classic sizes come 1024x768, 1152x864, 1280x960 and
# "Native (1280x960)", the last four below the list's first five rows. In the dialog, the
# resolution box is at (159, 392) and 99 x 21 pixels, "Windowed" at (272, 395); with nine
# entries the open list's rows start at y = 312, 16 pixels apart. Each case starts on the
# defaults, with nothing remembered.
rm -rf "$XDG_CONFIG_HOME"
run_case "Tab Tab space Down Down Down Tab space" "1152x864" keys-below-first-page 1280x1024
# The wheel turns three rows at a time: two turns show the last five entries, Native last.
rm -rf "$XDG_CONFIG_HOME"
run_case "click@208,402 wheel-down wheel-down click@180,384 click@290,403" "1280x960" wheel-to-native 1280x1024
grep -qx "resolution = native" "$XDG_CONFIG_HOME/veldrin/veldrin.conf" || { echo "FAIL: Native not remembered" >&2; exit 1; }
echo "setup_dialog_under_xvfb: ok"
