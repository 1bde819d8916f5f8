#!/usr/bin/env bash
# Builds the archive fuzzer (clang's libFuzzer with address and undefined-behaviour sanitizers)
# and runs it on a corpus seeded with our own archives. Not part of CI.
# Usage: scripts/fuzz-archive.sh [SECONDS] [extra libFuzzer options...]  (default 60 s; 0 runs until stopped)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/dependencies.sh --fuzz

out=build-fuzz
mkdir -p "$out/corpus"
reader=(src/archive/{archive_decoder,corrupt_data,crc32,data_file_input,header_reader,huffman_table,member_directory}.cpp
        src/shell/fatal.cpp)
writer=(src/archive/{archive_writer,block_encoder,huffman_code,lz_parser,member_encoder}.cpp)
flags=(-std=c++20 -O1 -g -Isrc -Wall -Wextra -ffp-contract=off)

clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  fuzz/archive_fuzzer.cpp "${reader[@]}" -o "$out/archive_fuzzer"
clang++ "${flags[@]}" fuzz/make_archive_seeds.cpp "${reader[@]}" "${writer[@]}" -o "$out/make_archive_seeds"
"$out/make_archive_seeds" "$out/corpus"

seconds="${1:-60}"
shift || true
# Damaged input is reported through fatal(), which prints on standard error: keep that quiet.
exec "$out/archive_fuzzer" -max_total_time="$seconds" -close_fd_mask=2 "$@" "$out/corpus"
