#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the sources' formatting, builds the project twice (a
# Release build with the benchmarks, and ASan+UBSan) and runs the whole test suite in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
bash scripts/check-format.sh

jobs=$(nproc)
run_build() {
  local dir=$1; shift
  # Warnings are errors here even in a build directory that run.sh configured without.
  cmake -S . -B "$dir" -DWINTER_WERROR=ON "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_build build -DCMAKE_BUILD_TYPE=Release
run_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWINTER_SANITIZE=ON -DWINTER_BENCH=OFF

# ThreadSanitizer for the code that crosses threads: the log, the settings writer, the HTTP worker,
# the JNI utility and the host callbacks handed to the engine thread, the audio backend's finished
# callbacks, the catalogue client, and the runner whose host reports come from threads of their own.
threaded=(engine_core_test engine_settings_writer_test engine_http_client_test loopback_http_test engine_jni_helper_test engine_sdl_test game_record_manager_test game_catalogue_test game_follow_read_handover_test runner_script_test runner_test)
# The JVM case whose host reports cross threads runs too, the library under ThreadSanitizer inside a
# JVM that is not (tests/jni/tsan-jvm.supp leaves out the JVM's own calls).
jvm_threaded=(winter winter_jni_probe winter_jni_test winter_host)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWINTER_WERROR=ON -DWINTER_TSAN=ON -DWINTER_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target "${threaded[@]}" "${jvm_threaded[@]}"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L "$(IFS='|'; echo "${threaded[*]}")|jni_jvm_threads"
echo "test.sh: all tests passed in the normal, the sanitizer and the thread-sanitizer build"
