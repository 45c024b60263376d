#!/bin/bash
# A desktop with no usable sound device: the game still starts, plays on
# (the menu starts its music after the splash), says "no audio device" once
# and quits with status 0 when its window closes.
# usage: no_audio_test.sh PROGRAM CLOSE_WINDOW
set -euo pipefail
source "$(dirname "$0")/window_session.sh"
under_xvfb "$@"
program=$1 close_window=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export SDL_AUDIODRIVER=nonexistent
start_game "$work" silent --size 800x600 --data-dir "$work/data"
sleep 3  # past the splash: the menu music starts into silence
close_game
cat "$game_log"
[ "$game_status" -eq 0 ] || { echo "FAIL: exit status $game_status without an audio device"; exit 1; }
warnings=$(grep -c "no audio device" "$game_log" || true)
[ "$warnings" -eq 1 ] || { echo "FAIL: said 'no audio device' $warnings times, expected once"; exit 1; }
echo "no-audio test passed"
