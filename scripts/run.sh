#!/usr/bin/env bash
# Installs what is missing, builds the library and the Java host, generates the asset tree and
# starts the game through the host: in a window, or offscreen with --headless. Every other
# argument goes to the host (listed in the README), e.g. --skip-intro, --seconds 12,
# --screenshot menu.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${WINTER_BUILD_DIR:-build}
jobs=${WINTER_JOBS:-$(nproc)}

headless=0
host_args=()
for arg in "$@"; do
  if [ "$arg" = "--headless" ]; then
    headless=1
  fi
  host_args+=("$arg")
done

bash scripts/install-deps.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target winter winter_host winter-assetgen

# The generator is deterministic: the tree is made again only when the generator changed.
assets="$build/assets"
generator="$build/tools/assetgen/winter-assetgen"
stamp="$assets/.generated"
if [ ! -f "$stamp" ] || [ "$generator" -nt "$stamp" ]; then
  rm -rf "$assets"
  "$generator" "$assets"
  touch "$stamp"
fi

java_args=()
if [ "$headless" = 1 ]; then
  java_args+=(-Djava.awt.headless=true)
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found (DISPLAY is not set); the game runs offscreen. Use --headless to say so." >&2
fi

exec java "${java_args[@]}" -jar "$build/host/winter-host.jar" \
  --library "$build/jni/libwinter.so" --assets "$assets" "${host_args[@]}"
