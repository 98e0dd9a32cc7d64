#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, everything they link instrumented) and
# runs one of them on its kept corpus, or adds what runs found to a kept corpus.
#
#   run-fuzzers.sh TARGET [BUDGET] [JOBS]   fuzz TARGET; BUDGET is seconds with an "s" (default
#                                           120s) or a number of executions shared by the JOBS
#                                           parallel processes (default 1)
#   run-fuzzers.sh merge TARGET             add to the kept corpus (-merge=1) the inputs earlier
#                                           runs found that reach new code
#   run-fuzzers.sh list                     the targets
#
# Found inputs go to $WINTER_FUZZ_DIR/TARGET/corpus, crashes to .../artifacts (default dir:
# <repo>/build-fuzz/runs). Kept inputs are named after what they hold, or "found-" + digest.
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$repo/build-fuzz"
runs="${WINTER_FUZZ_DIR:-$build/runs}"

declare -A kept=(
  [property_list]=tests/engine/services/fuzz/corpus/property_list
  [texture_container]=tests/engine/services/fuzz/corpus/texture_container
  [image_header]=tests/engine/services/fuzz/corpus/image_header
  [plain_png]=tests/engine/backend/sdl/fuzz/corpus/plain_png
  [user_default]=tests/engine/services/fuzz/corpus/user_default
  [catalogue_reply]=tests/game/fuzz/corpus/catalogue_reply
  [icon_image]=tests/game/fuzz/corpus/icon_image
  [wav_reader]=tests/wav/fuzz/corpus
)

usage() {
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

target_of() {
  [[ -n "${kept[$1]:-}" ]] || { echo "run-fuzzers: unknown target \"$1\" (try: list)" >&2; exit 2; }
}

build_target() {
  cmake -S "$repo" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWINTER_FUZZ=ON -DWINTER_BENCH=OFF -DWINTER_WERROR=OFF >/dev/null
  cmake --build "$build" -j"${WINTER_JOBS:-6}" --target "$1_fuzzer" >/dev/null
  find "$build" -name "$1_fuzzer" -type f -perm -u+x | head -n 1
}

# The targets' own files (the stored-settings target rewrites its file on every input) go to a
# temporary directory of this run, in memory where there is room, removed when the run ends.
scratch_parent="${TMPDIR:-/tmp}"
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  scratch_parent=/dev/shm
fi
TMPDIR="$(mktemp -d "$scratch_parent/winter-fuzz-XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

# The one recoverable check is silenced in RapidJSON's header alone and stops the run anywhere else.
export UBSAN_OPTIONS="suppressions=$repo/tests/fuzz/ubsan.supp:halt_on_error=1:print_stacktrace=1"

case "${1:-}" in
  list)
    printf '%s\n' "${!kept[@]}" | sort
    ;;
  merge)
    target="${2:-}"; target_of "$target"
    fuzzer="$(build_target "$target")"
    corpus="$repo/${kept[$target]}"
    found="$runs/$target/corpus"
    mkdir -p "$found"
    # Every kept input stays (regressions among them); a found one joins only when it reaches an
    # edge none before it reached. Edges, not hit counts: that keeps the corpus small.
    staged="$(mktemp -d)"
    cp "$corpus"/* "$staged"/
    "$fuzzer" -merge=1 -use_counters=0 "$staged" "$found"
    for file in "$staged"/*; do
      name="$(basename "$file")"
      if [[ "$name" =~ ^[0-9a-f]{40}$ ]]; then
        mv "$file" "$staged/found-${name:0:12}"
      fi
    done
    rm -rf "$corpus"
    mv "$staged" "$corpus"
    chmod 755 "$corpus"
    echo "run-fuzzers: $target keeps $(ls "$corpus" | wc -l) inputs, $(du -sk "$corpus" | cut -f1) KiB"
    ;;
  ''|-h|--help)
    usage
    ;;
  *)
    target="$1"; target_of "$target"
    budget="${2:-120s}"
    jobs="${3:-1}"
    fuzzer="$(build_target "$target")"
    out="$runs/$target"
    mkdir -p "$out/corpus" "$out/artifacts"
    if [[ "$budget" == *s ]]; then
      limit=(-max_total_time="${budget%s}")
    else
      limit=(-runs=$(( (budget + jobs - 1) / jobs )))
    fi
    parallel=()
    if (( jobs > 1 )); then
      parallel=(-jobs="$jobs" -workers="$jobs")
    fi
    # With several jobs each one logs to fuzz-N.log in the working directory.
    cd "$out"
    "$fuzzer" "${limit[@]}" "${parallel[@]}" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/" "$out/corpus" "$repo/${kept[$target]}"
    ;;
esac
