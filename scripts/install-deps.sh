#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Safe to run again:
# packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang libclang-rt-14-dev
  clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libsoundtouch-dev rapidjson-dev libcurl4-openssl-dev libssl-dev zlib1g-dev libdeflate-dev libcpp-httplib-dev
  libpugixml-dev libplist-dev libplist++-dev
  libsndfile1-dev openjdk-17-jdk-headless
  libcairo2-dev libfreetype-dev fonts-noto-color-emoji fonts-dejavu-core
  espeak-ng lame python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
