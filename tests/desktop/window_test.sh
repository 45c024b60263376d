#!/bin/bash
# The desktop window under a virtual X server, as a player meets it: titled
# "Trellimar" with its icon, sized 4:3 to the display unless --size or
# --fullscreen say otherwise, a mouse drag that leaves the window still ends
# as a touch, keys (a held one once) and the wheel reach the engine, and
# closing the window quits with status 0 and progress kept.
# usage: window_test.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
source "$(dirname "$0")/window_session.sh"
under_xvfb "$@"
program=$1 close_window=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -n "${game_log:-}" ] && cat "$game_log"; exit 1; }

# The screen is 1280 x 1024: the largest 4:3 window in nine tenths of it is
# 1152 x 864.
while read -r name expected args; do
  # shellcheck disable=SC2086
  start_game "$work" "$name" --data-dir "$work/data-$name" $args
  read -r w h _ _ < <(window_geometry "$game_window")
  [ "${w}x${h}" = "$expected" ] || fail "$name: window is ${w}x${h}, expected $expected"
  close_game
  [ "$game_status" -eq 0 ] || fail "$name: closing the window gave exit status $game_status"
  [ -f "$work/data-$name/progress.sqlite" ] || fail "$name: no progress file after closing"
  echo "$name: ${w}x${h}, closed with status 0"
done <<'TABLE'
default     1152x864
size        800x600     --size 800x600
fullscreen  1280x1024   --fullscreen
TABLE

start_game "$work" drag --size 800x600 --data-dir "$work/data-drag" --verbose
xprop -id "$game_window" WM_CLASS | grep -q '"trellimar"' || fail "WM_CLASS is not trellimar (the menu entry's StartupWMClass)"
# _NET_WM_ICON: width, height, then one ARGB value a pixel; most of the icon is opaque.
# The window shows before its icon is set: give the icon a moment.
for _ in $(seq 1 50); do
  icon=$(xprop -id "$game_window" -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ',' |
         awk '{for (i = 5; i <= NF; ++i) lit += ($i != 0); print $3 "x" $4, lit + 0}')
  read -r icon_size icon_lit <<< "$icon"
  [ "$icon_size" = "256x256" ] && break
  sleep 0.1
done
[ "$icon_size" = "256x256" ] || fail "the window icon is '$icon_size', expected 256x256"
[ "$icon_lit" -gt 32768 ] || fail "the window icon is mostly empty ($icon_lit pixels drawn)"

# Press inside, move right in steps, then leave the window and release out there.
xdotool mousemove --window "$game_window" 300 200 mousedown 1
for step in $(seq 1 10); do
  xdotool mousemove --window "$game_window" $((300 + step * 20)) 200
  sleep 0.03
done
xdotool mousemove 2 2
sleep 0.1
xdotool mouseup 1
sleep 0.3
close_game
[ "$game_status" -eq 0 ] || fail "drag: exit status $game_status"

down=$(grep -o 'touch down at -\?[0-9]* -\?[0-9]*' "$game_log" | head -1) || fail "the press did not arrive as a touch"
up=$(grep -o 'touch up at -\?[0-9]* -\?[0-9]* after [0-9]* moves' "$game_log" | head -1) ||
  fail "the release outside the window did not arrive as a touch"
echo "drag: $down, $up"
# Game coordinates: window pixels from the bottom-left corner (y = 600 - 200).
[ "$down" = "touch down at 300 400" ] || fail "the press landed at the wrong place: $down"
read -r ux uy moves < <(echo "$up" | awk '{print $4, $5, $7}')
[ "$moves" -ge 10 ] || fail "only $moves of the 11 moves arrived"
if [ "$ux" -ge 0 ] && [ "$ux" -lt 800 ] && [ "$uy" -ge 0 ] && [ "$uy" -lt 600 ]; then
  fail "the release at ($ux, $uy) should lie outside the 800 x 600 window"
fi

# Keys go to the window under the pointer (Xvfb has no window manager to give
# it the focus). The game answers no key yet: the frame loop's debug lines
# show what it handed the engine.
start_game "$work" keys --size 800x600 --data-dir "$work/data-keys" --verbose
xdotool mousemove --window "$game_window" 100 500
sleep 0.2
xdotool key shift+Tab
xdotool key Return
# Held past the server's auto-repeat delay: still one press.
xdotool keydown Down
sleep 1
xdotool keyup Down
xdotool click 4  # the wheel turned away from the player
xdotool click 5
sleep 0.3
close_game
[ "$game_status" -eq 0 ] || fail "keys: exit status $game_status"
heard=$(grep -oE '(key pressed|wheel at) .*' "$game_log" || true)
expected="key pressed shift+Tab
key pressed Return
key pressed Down
wheel at 100 100 by 1
wheel at 100 100 by -1"
[ "$heard" = "$expected" ] || fail "keys and wheel: the engine was handed
$heard
instead of
$expected"
echo "keys: shift+Tab, Return, Down held once, the wheel both ways at the mouse"

# Resized by the window manager, the game draws at the new size at once;
# F11 and Alt+Enter turn fullscreen on and off; the next start reopens the
# window at its last size and place, and in fullscreen if it was left so.
wait_for() {  # wait_for WHAT COMMAND...: up to 5 s for the command to succeed
  local what=$1
  shift
  for _ in $(seq 1 50); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}
geometry_is() { [ "$(window_geometry "$game_window" | awk '{print $1 "x" $2}')" = "$1" ]; }
logged() { grep -q "$1" "$game_log"; }
start_game "$work" place --data-dir "$work/data-place" --verbose
xdotool windowsize "$game_window" 1000 600
wait_for "the window did not take 1000 x 600" geometry_is 1000x600
wait_for "the game did not draw at 1000 x 600" logged "window drawn at 1000x600"
xdotool windowmove "$game_window" 60 80
sleep 0.3
xdotool mousemove --window "$game_window" 500 300
xdotool key F11
wait_for "F11 did not make the window fullscreen" geometry_is 1280x1024
wait_for "F11 did not reach the game's fullscreen" logged "fullscreen on"
xdotool key F11
wait_for "F11 again did not bring the window back to 1000 x 600" geometry_is 1000x600
sleep 1.5  # the place is kept once the window has rested
read -r _ _ left_x left_y < <(window_geometry "$game_window")
close_game
[ "$game_status" -eq 0 ] || fail "place: exit status $game_status"
start_game "$work" place-again --data-dir "$work/data-place"
# The window manager places a new window's frame where the window was asked
# to be; the game then puts the window itself there, where it was left.
reopened_where_left() {
  read -r w h x y < <(window_geometry "$game_window")
  [ "${w}x${h}" = "1000x600" ] && [ "$x" = "$left_x" ] && [ "$y" = "$left_y" ]
}
wait_for "the window did not reopen at 1000 x 600 where it was left, at $left_x,$left_y" reopened_where_left
xdotool mousemove --window "$game_window" 500 300
xdotool key alt+Return
wait_for "Alt+Enter did not make the window fullscreen" geometry_is 1280x1024
sleep 1.5
close_game
start_game "$work" place-fullscreen --data-dir "$work/data-place"
wait_for "the window left fullscreen did not reopen fullscreen" geometry_is 1280x1024
close_game
echo "place: resized, fullscreen by F11 and Alt+Enter, reopened where it was left"
echo "window test passed"
