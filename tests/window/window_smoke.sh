#!/bin/bash
# The desktop window for real under Xvfb: it opens, draws frames, takes a
# mouse click as a touch, and a quit request ends it with status 0 and the
# progress file written.
# usage: window_smoke.sh PROGRAM
set -euo pipefail
program=$1
unset SDL_VIDEODRIVER  # the window needs X, not the offscreen driver tests use
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/session.sh" <<'INNER'
#!/bin/bash
set -euo pipefail
program=$1 work=$2
"$program" --size 800x600 --data-dir "$work/data" --timing "$work/timing.txt" --verbose 2> "$work/err.txt" &
pid=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Trellimar$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; kill "$pid"; exit 1; }
sleep 0.5
# A click during the splash: its touch-end handler logs "touch ended".
xdotool mousemove --window "$window" 400 300 click 1
sleep 0.5
# With no window manager to send a close request, ask the program to quit
# the way a desktop session does on logout; SDL turns it into a quit event.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "exit status $status"
[ "$status" -eq 0 ] || { cat "$work/err.txt"; exit 1; }
INNER
chmod +x "$work/session.sh"

# -noreset: a server that resets as the search's last probe leaves would
# refuse the program connecting meanwhile.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$work/session.sh" "$program" "$work"

frames=$(wc -l < "$work/timing.txt")
echo "frames drawn: $frames"
[ "$frames" -gt 10 ] || { echo "too few frames drawn"; exit 1; }
grep -q "touch ended" "$work/err.txt" || { echo "the click did not reach the game"; cat "$work/err.txt"; exit 1; }
[ -f "$work/data/progress.sqlite" ] || { echo "no progress file"; exit 1; }
echo "window smoke test passed"
