#!/usr/bin/env bash
# Fails, naming each file, when a C++ source does not follow the committed .clang-format.
# `clang-format -i FILE` mends one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

# One run over every file; its diagnostics start with the file's name.
if report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "check-format: ${#files[@]} files follow .clang-format"
  exit 0
fi
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
printf 'check-format: not formatted: %s\n' "${unformatted[@]}" >&2
echo "check-format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format" >&2
exit 1
