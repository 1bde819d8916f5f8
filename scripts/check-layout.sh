#!/usr/bin/env bash
# Proves the layering: only src/platform sees SDL or libopenmpt, and subsystems include only
# the subsystems below them.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

if hits=$(grep -rnE '#include\s*[<"](SDL|libopenmpt)' src --include='*.h' --include='*.cpp' | grep -v '^src/platform/'); then
  echo "Only src/platform may include SDL or libopenmpt headers:" >&2
  echo "$hits" >&2
  status=1
fi

declare -A allowed=(
  [platform]="platform"
  [shell]="shell platform"
  [tracks]="tracks shell platform"
  [archive]="archive shell platform"
  [music]="music archive shell platform"
  [pictures]="pictures archive shell platform"
  [scene]="scene tracks archive shell platform"
  [fillers]="fillers tracks archive shell platform"
  [mainpart]="mainpart fillers scene tracks archive shell platform"
  [erz]="erz scene tracks archive shell platform"
  [setup]="setup pictures archive shell platform"
)
# Every library folder has its row, so a new one cannot join without its directions being set;
# src/app, the executable on top of them all, may include any of them.
for folder in src/*/; do
  subsystem=$(basename "$folder")
  if [ "$subsystem" != app ] && [ -z "${allowed[$subsystem]+set}" ]; then
    echo "src/$subsystem has no row in scripts/check-layout.sh" >&2
    status=1
  fi
done

for subsystem in "${!allowed[@]}"; do
  [ -d "src/$subsystem" ] || continue
  while IFS= read -r line; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if [[ " ${allowed[$subsystem]} " != *" $target "* ]]; then
      echo "src/$subsystem may not include $target: $line" >&2
      status=1
    fi
  done < <(grep -rnE '#include "[a-z_]+/' "src/$subsystem" || true)
done
exit $status
