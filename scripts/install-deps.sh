#!/bin/bash
# Installs the Debian 12 packages that are missing.
#   install-deps.sh          what the game, its tools and its tests need
#   install-deps.sh --game   only what building and playing the game needs
set -euo pipefail
game_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libbox2d-dev libfreetype-dev libsqlite3-dev libpugixml-dev libstb-dev
  fonts-comfortaa
)
# The asset generators, the tests and benchmarks, the bridge tests' JDK, the
# window tests' virtual display and window manager, and the checks of the
# installed tree (metainfo, menu entry, manual).
test_packages=(
  libcairo2-dev lame
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  openjdk-17-jdk-headless
  xvfb xauth xdotool x11-utils libx11-dev openbox
  appstream desktop-file-utils groff-base binutils
  clang-format-14 python3
)
case "${1:-}" in
  --game) packages=("${game_packages[@]}") ;;
  "") packages=("${game_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--game]" >&2; exit 2 ;;
esac
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
