#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the project twice (normal and ASan+UBSan) and runs the
# whole test suite in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc)
run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_build build
run_build build-sanitize -DWINTER_SANITIZE=ON -DWINTER_BENCH=OFF
echo "test.sh: all tests passed in the normal and the sanitizer build"
