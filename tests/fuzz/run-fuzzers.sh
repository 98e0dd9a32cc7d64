#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, everything they link instrumented) and
# runs one of them on its kept corpus, or minimises a kept corpus.
#
#   run-fuzzers.sh TARGET [BUDGET] [JOBS]   fuzz TARGET; BUDGET is seconds with an "s" (default
#                                           120s) or a number of executions shared by the JOBS
#                                           parallel processes (default 1)
#   run-fuzzers.sh merge TARGET             minimise the kept corpus (-merge=1) together with the
#                                           inputs earlier runs found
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

# The stored-settings target rewrites its file on every input: keep that off the disk.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

case "${1:-}" in
  list)
    printf '%s\n' "${!kept[@]}" | sort
    ;;
  merge)
    target="${2:-}"; target_of "$target"
    fuzzer="$(build_target "$target")"
    corpus="$repo/${kept[$target]}"
    found="$runs/$target/corpus"
    merged="$(mktemp -d)"
    mkdir -p "$found"
    "$fuzzer" -merge=1 "$merged" "$corpus" "$found"
    # Kept inputs keep their names; the new ones are named after their digest.
    declare -A names=()
    for file in "$corpus"/*; do names[$(sha1sum <"$file" | cut -c1-40)]="$(basename "$file")"; done
    staged="$(mktemp -d)"
    for file in "$merged"/*; do
      digest="$(sha1sum <"$file" | cut -c1-40)"
      cp "$file" "$staged/${names[$digest]:-found-${digest:0:12}}"
    done
    rm -rf "$corpus" "$merged"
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
