#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with address and undefined-behaviour sanitizers) and runs
# them one after the other, each on its own corpus: the archive reader seeded with our own archives,
# every member loader seeded with its member from the generated data file. Not part of CI.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]  (SECONDS per target, default 60; 0 runs each until
# stopped; TARGET among archive scene credits picture effects model erz_figure erz_look, default all)
# Extra libFuzzer options go in FUZZ_OPTIONS, for example FUZZ_OPTIONS="-jobs=2".
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/dependencies.sh --fuzz

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(archive scene credits picture effects model erz_figure erz_look)
fi
declare -A members=([scene]=scene.bin [credits]=credits.bin [picture]=lorvin.bin [effects]=2dfx.bin
                    [model]=mainpart.mv2 [erz_figure]=erzdata.bin [erz_look]=erz.bin)

# The seeds come from the normal build: the generated data file and the tools that unpack it.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target veldrin.dat make_archive_seeds

out=build-fuzz
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DVELDRIN_FUZZ=ON -DVELDRIN_TESTS=OFF -DVELDRIN_BUILD_DATA=OFF >/dev/null
cmake --build "$out" --target "${targets[@]/%/_fuzzer}"

for target in "${targets[@]}"; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  if [ "$target" = archive ]; then
    build/fuzz/make_archive_seeds "$corpus"
  else
    build/tools/veldrin_data/veldrin-data extract build/veldrin.dat "${members[$target]}" \
      -o "$corpus/${members[$target]}"
  fi
  # Inputs that once found faults join the corpus, so the campaign starts past them.
  if [ -d "fuzz/regressions/$target" ]; then
    cp fuzz/regressions/"$target"/* "$corpus"/
  fi
  echo "== $target: $seconds s"
  # Damaged input is reported through fatal(), which prints on standard error: keep that quiet.
  # Crashes are written to $out/crashes; copy a fixed one to fuzz/regressions/<target>.
  mkdir -p "$out/crashes/$target"
  # shellcheck disable=SC2086
  "$out/fuzz/${target}_fuzzer" -max_total_time="$seconds" -close_fd_mask=2 \
    -artifact_prefix="$out/crashes/$target/" ${FUZZ_OPTIONS:-} "$corpus"
done
