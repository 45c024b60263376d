# Helpers for the desktop window tests, sourced by them. The first call of
# under_xvfb re-runs the calling script inside a fresh virtual X server with
# a 1280 x 1024 screen and a real window manager (openbox), as a player's
# desktop has: it frames, places and focuses the window, and closing asks it.
#   under_xvfb "$@"                 at the top of a test script
#   start_game WORK NAME ARGS...    starts the program; sets game_pid, game_window
#   close_game                      closes the window as a window manager would; sets game_status
# The caller sets `program` and `close_window` (the helper that sends the close request).

under_xvfb() {
  # An X server resets when its last client leaves, and refuses the clients
  # that connect meanwhile: openbox, starting while the first probe for it
  # comes and goes, was refused now and then.
  if [ -z "${TRELLIMAR_UNDER_XVFB:-}" ]; then
    TRELLIMAR_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
  fi
  if [ -z "${TRELLIMAR_UNDER_WM:-}" ]; then
    under_window_manager "$@"
  fi
  # The test environment asks for the offscreen driver; these tests want the real window.
  export SDL_VIDEODRIVER=x11
}

# Starts openbox on the virtual display, waits until it manages the screen,
# runs the calling script again as a child (so that its own traps stay its
# own), then ends openbox by its pid and exits with the script's status.
under_window_manager() {
  local log status=0
  log=$(mktemp)
  openbox --sm-disable > "$log" 2>&1 &
  local wm_pid=$!
  # A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
  wm_up() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]; }
  for _ in $(seq 1 100); do
    wm_up && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! wm_up; then
    echo "openbox did not start on the virtual display"
    cat "$log"
    kill "$wm_pid" 2>/dev/null || true
    rm -f "$log"
    exit 1
  fi
  TRELLIMAR_UNDER_WM=1 bash "$0" "$@" || status=$?
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  rm -f "$log"
  exit "$status"
}

start_game() {
  local work=$1 name=$2
  shift 2
  "$program" "$@" 2> "$work/$name.log" &
  game_pid=$!
  game_log="$work/$name.log"
  game_window=""
  # Up to 30 s: a sanitizer build on a busy machine can be slow to show it.
  for _ in $(seq 1 300); do
    game_window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Trellimar$' 2>/dev/null | head -1 || true)
    [ -n "$game_window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$game_window" ]; then
    local state="still running"
    if ! kill -0 "$game_pid" 2>/dev/null; then
      local status=0
      wait "$game_pid" || status=$?
      state="exited with status $status"
    fi
    echo "$name: no window titled Trellimar appeared (the program $state)"
    cat "$game_log"
    kill "$game_pid" 2>/dev/null || true
    exit 1
  fi
}

close_game() {
  "$close_window" "$game_window"
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    echo "the program did not quit within 10 s of its window closing"
    kill -KILL "$game_pid"
    cat "$game_log"
    exit 1
  fi
  game_status=0
  wait "$game_pid" || game_status=$?
}

# Prints "WIDTH HEIGHT X Y" of a window (position relative to the screen).
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h, x, y}'
}
