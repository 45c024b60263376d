#!/bin/bash
# Installs what is missing, builds, and runs the whole test suite.
# --sanitize builds and runs it with AddressSanitizer and UndefinedBehaviorSanitizer;
# that pass plays the first levels of the whole-game test rather than all 30
# and leaves out the regeneration of every asset (both run in the plain pass).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=$(scripts/build.sh "$@" | tail -1)
exclude=()
if [ "${1:-}" = "--sanitize" ]; then
  export TRELLIMAR_PLAY_LEVELS=${TRELLIMAR_PLAY_LEVELS:-5}
  exclude=(-E "generated_assets_match|DesktopWindow")
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 1200 "${exclude[@]}"
