#!/bin/bash
# Installs what is missing, builds, and runs the whole test suite.
# --sanitize builds and runs it with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=$(scripts/build.sh "$@" | tail -1)
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 900
