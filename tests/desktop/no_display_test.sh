#!/bin/bash
# A machine with no display at all (a server, an SSH session without X
# forwarding): started for a window, the game says so in one line and exits
# with status 1 instead of running unseen; headless, it plays its script as
# anywhere else.
# usage: no_display_test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# No display, and no video driver asked for by name (the tests' environment
# asks for the offscreen one).
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@"; }

# name | extra environment | arguments
while IFS='|' read -r name environment args; do
  status=0
  # shellcheck disable=SC2086
  no_display env $environment timeout 20 "$program" --data-dir "$work/data" $args > "$work/out" 2>&1 || status=$?
  [ "$status" -ne 124 ] || fail "$name: still running after 20 s without a display"
  [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1: $(cat "$work/out")"
  lines=$(wc -l < "$work/out")
  [ "$lines" -eq 1 ] || fail "$name: printed $lines lines, expected one: $(cat "$work/out")"
  grep -q "no display" "$work/out" || fail "$name: did not say there is no display: $(cat "$work/out")"
  echo "$name: $(cat "$work/out")"
done <<'TABLE'
plain||
window options||--size 800x600 --fullscreen --mute
empty variables|DISPLAY= WAYLAND_DISPLAY=|
TABLE
[ ! -e "$work/data/progress.sqlite" ] || fail "a run that opened no window made a progress file"

printf 'wait 2.5\nscreenshot menu\n' > "$work/script.txt"
status=0
no_display timeout 120 "$program" --headless --script "$work/script.txt" --out "$work" --data-dir "$work/data" \
  > "$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "headless without a display: exit status $status: $(cat "$work/out")"
[ -f "$work/menu.png" ] || fail "headless without a display took no screenshot"
echo "no-display test passed"
