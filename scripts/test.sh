#!/bin/bash
# Installs every package that is missing, builds everything (the game, its
# tools, tests and benchmarks), and runs the whole test suite.
# --sanitize builds and runs it with AddressSanitizer and UndefinedBehaviorSanitizer;
# that pass runs the long tests shorter (the first levels of the whole game,
# fewer monkey events, kill rounds and scene changes) and leaves out the
# regeneration of every asset, the real-time window playthrough and the
# fast-against-literal replays (answers, not memory, are what they check); the plain
# pass runs them in full, and it alone builds the web page and plays it in
# headless Chromium (the browser tests).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "" | --sanitize) ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
# The plain pass also builds the game's web page (installing Emscripten and
# Chromium when missing) for the browser tests.
if [ -z "${1:-}" ]; then
  scripts/web.sh --build-only
  export TRELLIMAR_WEB_SITE="$PWD/build-web/site"
fi
dir=$(scripts/build.sh "$@" | tail -1)
exclude=()
if [ "${1:-}" = "--sanitize" ]; then
  export TRELLIMAR_PLAY_LEVELS=${TRELLIMAR_PLAY_LEVELS:-5}
  export TRELLIMAR_MONKEY_EVENTS=${TRELLIMAR_MONKEY_EVENTS:-1000}
  export TRELLIMAR_KILL_ROUNDS=${TRELLIMAR_KILL_ROUNDS:-10}
  export TRELLIMAR_SCENE_CHANGES=${TRELLIMAR_SCENE_CHANGES:-50}
  # One GL test makes LeakSanitizer's exit-time tracer crash under ctest
  # (after the test itself has passed) while Mesa's worker threads wind
  # down; it runs in the plain pass.
  # The window test's reopening at a remembered place hung twice in this
  # pass (the window never showed, the program still running) and never in
  # the plain pass or alone; it runs in the plain pass until that is found.
  exclude=(-E "generated_assets_match|DesktopWindow|^desktop_window$|IdenticalAnswers|PixelReplay|ShaderProgramTest.UniformsSetByACustomCommand")
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 1200 "${exclude[@]}"
