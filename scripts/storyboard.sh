#!/usr/bin/env bash
# Plays every screen's storyboard script (tools/storyboard/NN-name.txt) headless and writes one
# static page with the frames beside it: build/storyboard/index.html. With --check it then opens
# the page in headless Chromium (installed here when missing): the page must load with every
# picture, and a screenshot of it is saved as build/storyboard/page.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${WINTER_BUILD_DIR:-build}
jobs=${WINTER_JOBS:-$(nproc)}
out="$build/storyboard"
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: storyboard.sh [--check]" >&2; exit 2 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWINTER_WERROR=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target winter-runner winter_assets >/dev/null

rm -rf "$out"
mkdir -p "$out"
# Each script is a game of its own, so they run side by side; each leaves its runner's messages
# beside its trace.
play() {
  local script=$1 name
  name=$(basename "$script" .txt)
  mkdir -p "$out/$name"
  if ! "$build/tools/runner/winter-runner" --assets "$build/assets" --out "$out/$name" "$script" \
      2>"$out/$name/runner.log" >/dev/null; then
    echo "storyboard: $script failed:" >&2
    cat "$out/$name/runner.log" >&2
    return 1
  fi
}
export -f play
export build out
printf '%s\n' tools/storyboard/*.txt | xargs -P "$jobs" -I{} bash -c 'play "$1"' _ {}
python3 tools/storyboard/storyboard.py tools/storyboard "$out"

[ "$check" = 1 ] || exit 0

if ! command -v chromium >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends chromium
fi

page_dir=$(cd "$out" && pwd)  # for file:// addresses, whether the build directory is relative or not
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$profile" --virtual-time-budget=10000)
# Chromium refuses to run as root inside its sandbox.
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi

# The same page with a script that, once everything has loaded, writes what loaded into the page.
probe="$out/check.html"
sed 's|</body>|<script>addEventListener("load", () => { const broken = [...document.images].filter(i => !i.complete \|\| i.naturalWidth === 0).map(i => i.getAttribute("src")); document.body.insertAdjacentHTML("beforeend", `<pre id="verdict">images ${document.images.length} broken ${broken.length}${broken.map(s => " " + s).join("")}</pre>`); });</script></body>|' \
  "$out/index.html" >"$probe"
verdict=$(chromium "${flags[@]}" --dump-dom "file://$page_dir/check.html" 2>/dev/null | grep -o 'images [0-9]* broken [0-9]*[^<]*' || true)
rm -f "$probe"
expected=$(grep -o '<img ' "$out/index.html" | wc -l)
echo "storyboard: in Chromium: ${verdict:-the page did not load}"
case "$verdict" in
  "images $expected broken 0") ;;
  *) echo "storyboard: the page or its pictures did not load ($expected pictures expected)" >&2; exit 1 ;;
esac
chromium "${flags[@]}" --window-size=1280,2400 --screenshot="$page_dir/page.png" \
  "file://$page_dir/index.html" >/dev/null 2>&1
echo "storyboard: screenshot of the page in $out/page.png"
