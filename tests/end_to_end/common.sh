# Shared helpers of the end-to-end scripts: a scratch folder and checks that say what failed.
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_exit CODE COMMAND...: runs the command, output to $scratch/out and $scratch/err.
expect_exit() {
  local want=$1
  shift
  local got=0
  "$@" >"$scratch/out" 2>"$scratch/err" || got=$?
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want; stderr: $(head -c 400 "$scratch/err")"
}

expect_in() {
  local text=$1 file=$2
  grep -qF -- "$text" "$file" || fail "'$text' not in $(basename "$file"): $(head -c 400 "$file")"
}

finish() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
  echo "all checks passed"
}
