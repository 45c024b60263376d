#!/bin/bash
# Configures and builds, printing the build's progress; the last line is the
# build folder.
#   build.sh              the game, its tools, tests and benchmarks in build/
#   build.sh --sanitize   the same with the sanitizers in build-sanitize/
#   build.sh --game       only the game, optimised, in build-game/
# TRELLIMAR_JOBS sets how many compilers run at once (default: one a core).
# TRELLIMAR_WEB_SITE, the web build's site folder, adds the browser tests to
# the plain build (scripts/test.sh sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLIMAR_BUILD_TESTS=ON)
case "${1:-}" in
  "") flags+=("-DTRELLIMAR_WEB_SITE=${TRELLIMAR_WEB_SITE:-}") ;;
  --sanitize) dir=build-sanitize flags=(-DCMAKE_BUILD_TYPE=Debug -DTRELLIMAR_SANITIZE=ON -DTRELLIMAR_BUILD_TESTS=ON) ;;
  --game) dir=build-game flags=(-DCMAKE_BUILD_TYPE=Release -DTRELLIMAR_BUILD_TESTS=OFF) ;;
  *) echo "usage: $0 [--sanitize | --game]" >&2; exit 2 ;;
esac
[ -n "${CI:-}" ] && flags+=(-DTRELLIMAR_WERROR=ON)
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "${TRELLIMAR_JOBS:-$(nproc)}"
echo "$dir"
