#!/usr/bin/env bash
# Builds the WAV reader fuzzer with clang (libFuzzer, ASan, UBSan) and runs it.
# Usage: run-fuzzer.sh [seconds] [build dir]   (defaults: 180, <repo>/build-wav-fuzz)
# New inputs go to <build dir>/corpus; the kept corpus next to this script seeds each run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
seconds="${1:-180}"
out="${2:-$repo/build-wav-fuzz}"
mkdir -p "$out/corpus" "$out/artifacts"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$repo" -I"$here" \
  "$repo/WavFile/WavFileBase.cpp" "$repo/WavFile/WavInFile.cpp" \
  "$here/ReaderExercise.cpp" "$here/WavInFileFuzzer.cpp" \
  -o "$out/wav_reader_fuzzer"

"$out/wav_reader_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" "$here/corpus"
