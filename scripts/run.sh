#!/usr/bin/env bash
# Installs what is missing, builds the library and the Java host, generates the asset tree and
# starts the game through the host: in a window, or offscreen with --headless. --sample-catalogue
# also starts the sample app-catalogue server on 127.0.0.1 and gives the game its address. Every
# other argument goes to the host (listed in the README), e.g. --skip-intro, --seconds 12,
# --screenshot menu.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=${WINTER_BUILD_DIR:-build}
jobs=${WINTER_JOBS:-$(nproc)}

headless=0
sample_catalogue=0
host_args=()
for arg in "$@"; do
  case "$arg" in
    --sample-catalogue) sample_catalogue=1; continue ;;
    --headless) headless=1 ;;
  esac
  host_args+=("$arg")
done

bash scripts/install-deps.sh

# Warnings stay errors for developers and CI; a user's build must not stop on a compiler's false one.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWINTER_WERROR=OFF >/dev/null
targets=(winter winter_host winter-assetgen)
if [ "$sample_catalogue" = 1 ]; then
  targets+=(winter-catalogue-server)
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# The generator is deterministic and carries its whole manifest inside, so the tree is made again
# only when the generator's bytes changed: the stamp holds their digest, not a time, since the
# build relinks an identical binary (and so renews its time) whenever anything it links is touched.
assets="$build/assets"
generator="$build/tools/assetgen/winter-assetgen"
stamp="$assets/.generated"
digest=$(sha256sum "$generator" | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$digest" ]; then
  rm -rf "$assets"
  "$generator" "$assets"
  echo "$digest" >"$stamp"
fi

java_args=()
if [ "$headless" = 1 ]; then
  java_args+=(-Djava.awt.headless=true)
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found (DISPLAY is not set); the game runs offscreen. Use --headless to say so." >&2
fi

if [ "$sample_catalogue" = 0 ]; then
  exec java "${java_args[@]}" -jar "$build/host/winter-host.jar" \
    --library "$build/jni/libwinter.so" --assets "$assets" "${host_args[@]}"
fi

# The server prints its address once it listens; it stops with the game.
announce=$(mktemp)
"$build/tools/catalogueserver/winter-catalogue-server" >"$announce" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$announce"' EXIT
for _ in $(seq 100); do
  grep -q '^catalogue server: ' "$announce" && break
  kill -0 "$server" 2>/dev/null || { echo "run: the sample catalogue server did not start" >&2; exit 1; }
  sleep 0.05
done
address=$(sed -n 's/^catalogue server: //p' "$announce")
[ -n "$address" ] || { echo "run: the sample catalogue server gave no address" >&2; exit 1; }
echo "run: sample catalogue server at $address"
java "${java_args[@]}" -jar "$build/host/winter-host.jar" \
  --library "$build/jni/libwinter.so" --assets "$assets" --catalogue "$address" "${host_args[@]}"
