# Shared helpers of the scripts that run the program in a real X server (Xvfb).

# require_tools TOOL...: skips the test (exit 77) when one of the tools is not installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# run_in_x_server SCREEN ERRFILE NAME COMMAND...: runs the command in a fresh X server of that screen size
# (WxHxDEPTH), its standard error to ERRFILE and, on failure, to ours. Three times at most, a second apart,
# and only when the program found no display at all: a fresh X server has, rarely, refused the first
# connection under load, and once refused two in a row just after another test's server had closed.
# Every other failure counts at once. Returns the command's failure.
run_in_x_server() {
  local screen=$1 err=$2 name=$3
  shift 3
  local attempt
  for attempt in 1 2 3; do
    if xvfb-run -a -s "-screen 0 $screen" "$@" 2>"$err"; then
      return 0
    fi
    cat "$err" >&2
    if [ "$attempt" = 3 ] || ! grep -q "no display to show the show on" "$err"; then
      return 1
    fi
    echo "($name: the X server was not ready; once more)" >&2
    sleep 1
  done
}
