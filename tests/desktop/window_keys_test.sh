#!/bin/bash
# The first level played in the real window by keys alone, sent by X as a
# keyboard would (xdotool key): past the entrance, play on the menu, level 1
# on the level select, then each piece lifted by its digit, stepped to its
# place with the arrows and dropped with Return; the win is in the progress
# file after the window is closed.
# usage: window_keys_test.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
source "$(dirname "$0")/window_session.sh"
under_xvfb "$@"
program=$1 close_window=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -n "${game_log:-}" ] && cat "$game_log"; exit 1; }
logged() { grep -q "$1" "$game_log"; }
wait_for() {  # wait_for WHAT SECONDS COMMAND...
  local what=$1 tenths=$(($2 * 10))
  shift 2
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; }

start_game "$work" level1 --size 800x600 --data-dir "$work/data" --verbose
xdotool mousemove --window "$game_window" 790 10  # keys go to the window under the pointer
sleep 1
keys space  # skips the entrance
sleep 1.5
# Return presses play on the menu, then level 1, the newest open level, on
# the level select; before a screen's buttons are up it presses nothing, so
# on a slow machine it is pressed again until the level opens.
for _ in $(seq 1 20); do
  keys Return
  logged "level 1 opened" && break
  sleep 2
done
wait_for "Return on the menu and the level select did not open level 1" 10 logged "level 1 opened"
sleep 3  # the pieces fall into the tray
# The tray lifts bottom first and the solution takes them bottom first, so
# each piece is the tray's first; the cursor starts in the board's middle.
keys 1 Left Left Down Return
sleep 0.6
keys 1 Up Right Right Return
sleep 0.6
keys 1 Right Right Return
sleep 0.6
keys 1 Up Up Left Left Return
sleep 6  # the celebration, then the victory screen rates the moves
close_game
[ "$game_status" -eq 0 ] || fail "exit status $game_status"
stars=$(python3 - "$work/data/progress.sqlite" <<'PY'
import sqlite3, sys
rows = dict(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM entries"))
print(rows.get("LevelNo1", 0), rows.get("UnlockLevel2", 0))
PY
)
[ "$stars" = "3 1" ] || fail "after level 1 by keys the store holds LevelNo1 and UnlockLevel2 as '$stars', not '3 1'"
echo "level 1 by keys alone: three stars and level 2 open"
