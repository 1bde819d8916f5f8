#!/usr/bin/env bash
# Makes sure the Debian packages that building and testing need are installed.
# As root, missing packages are installed with apt-get; otherwise the exact command is printed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libopenmpt-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  arj faketime xvfb xauth imagemagick xdotool openbox x11-utils clang-format
)
# Only the fuzzing script asks for clang (with its libFuzzer runtime).
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. As root, run:" >&2
  echo "  apt-get update && $command" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$command
