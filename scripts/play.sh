#!/bin/bash
# Installs what the game needs and is missing, builds the game alone (no
# tests or tools: scripts/test.sh builds those) into build-game/, showing the
# build's progress, and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --game
scripts/build.sh --game
exec build-game/trellimar "$@"
