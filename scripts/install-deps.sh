#!/bin/bash
# Installs the Debian 12 packages the game, its tools and its tests need
# (only those that are missing).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libbox2d-dev libfreetype-dev libsqlite3-dev libpugixml-dev libstb-dev
  libcairo2-dev lame fonts-comfortaa
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  openjdk-17-jdk-headless
  xvfb xauth xdotool
  clang-format-14 python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
