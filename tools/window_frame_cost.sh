#!/usr/bin/env bash
# The window's own frame cost: opens a level in the real window on a virtual
# X display (Xvfb, software GL), pinned to two cores (taskset -c 0,1), lets it
# play for a while with its ambient particles and the tray settling, and
# prints the worst frame, the 99th percentile and the median of the whole
# frame and of its draw (drawing and the swap), from --timing.
#
#   tools/window_frame_cost.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT] [SECONDS]
#
# Default level 30 at 1920x1080 for 20 s. SIGTERM ends the game as closing
# the window does, so the timing file is complete.
set -euo pipefail

build=${1:?usage: window_frame_cost.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT] [SECONDS]}
level=${2:-30}
size=${3:-1920x1080}
seconds=${4:-20}
game=$(cd "$build" && pwd)/trellimar
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
width=${size%x*}
height=${size#*x}

cat > "$work/run.sh" <<RUN
export SDL_VIDEODRIVER=x11 MESA_GLES_VERSION_OVERRIDE=2.0
taskset -c 0,1 "$game" --size $size --start-level $level --mute --timing "$work/timing.txt" \
    --data-dir "$work/data" 2> "$work/game.log" &
pid=\$!
sleep $seconds
kill -TERM \$pid
wait \$pid
RUN
xvfb-run -a -s "-screen 0 $((width + 64))x$((height + 64))x24" bash "$work/run.sh"

python3 - "$work/timing.txt" "$level" "$size" <<'PY'
import sys
rows = [tuple(float(v) for v in line.split()[1:3]) for line in open(sys.argv[1])]
rows = rows[1:]  # the first frame also builds the level
def stats(values):
    s = sorted(values)
    return s[-1], s[min(len(s) - 1, int(0.99 * len(s)))], s[len(s) // 2]
print(f"level {sys.argv[2]} in the window at {sys.argv[3]}, taskset -c 0,1, {len(rows)} frames; times in ms")
for name, part in (("whole frame", lambda r: r[0] + r[1]), ("draw and swap", lambda r: r[1])):
    worst, p99, median = stats([part(r) for r in rows])
    print(f"  {name:<14} worst {worst:7.2f}  p99 {p99:7.2f}  median {median:7.2f}")
PY
