#!/usr/bin/env bash
# The window's own frame cost over a whole level: opens the level in the
# real window on a virtual X display (Xvfb, software GL), pinned to two cores
# (taskset -c 0,1), plays it to its victory with the mouse (xdotool), the
# drags those tools/record_play.py records headless, and prints the worst
# frame, the 99th percentile and the median of the whole frame and of its
# draw (drawing and the swap), from --timing. It fails when the level was
# not solved (a drag that missed its piece), as the progress file tells.
#
#   tools/window_frame_cost.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]
#
# Default level 30 at 1920x1080. SIGTERM ends the game as closing the window
# does, so the timing file is complete.
set -euo pipefail

build=${1:?usage: window_frame_cost.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]}
level=${2:-30}
size=${3:-1920x1080}
game=$(cd "$build" && pwd)/trellimar
content=$(cd "$build" && pwd)/content.json
[[ -f $content ]] || { echo "window_frame_cost: no $content (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
width=${size%x*}
height=${size#*x}
export MESA_GLES_VERSION_OVERRIDE=2.0

"$(dirname "$0")/record_play.py" "$game" "$content" "$level" "$size" "$work/play.txt"

cat > "$work/run.sh" <<RUN
export SDL_VIDEODRIVER=x11
taskset -c 0,1 "$game" --size $size --start-level $level --mute --timing "$work/timing.txt" \
    --data-dir "$work/data" 2> "$work/game.log" &
pid=\$!
window=\$(xdotool search --sync --onlyvisible --pid \$pid --name '^Trellimar\$' | head -1)
python3 - "\$window" $height "$work/play.txt" <<'PY'
import subprocess, sys, time
window, height, script = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def at(x, y):  # the script's pixels count from the bottom-left corner, X's from the top-left
    return ["mousemove", "--window", window, str(round(x)), str(round(height - y))]
for line in open(script):
    words = line.split()
    if words[0] == "wait":
        time.sleep(float(words[1]))
    elif words[0] == "drag":
        x1, y1, x2, y2, seconds = map(float, words[1:])
        subprocess.run(["xdotool", *at(x1, y1), "mousedown", "1"], check=True)
        for step in range(1, 11):
            time.sleep(seconds / 10)
            subprocess.run(["xdotool", *at(x1 + (x2 - x1) * step / 10, y1 + (y2 - y1) * step / 10)], check=True)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
PY
kill -TERM \$pid
wait \$pid
RUN
xvfb-run -a -s "-screen 0 $((width + 64))x$((height + 64))x24" bash "$work/run.sh"

python3 - "$work/timing.txt" "$work/data/progress.sqlite" "$level" "$size" <<'PY'
import sqlite3, sys
timing, progress, level, size = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
stars = sqlite3.connect(progress).execute("SELECT value FROM entries WHERE key = ?", (f"LevelNo{level}",)).fetchone()
if not stars or stars[0] < 1:
    sys.exit(f"window_frame_cost: level {level} was not solved in the window (a drag missed its piece)")
rows = [tuple(float(v) for v in line.split()[1:3]) for line in open(timing)]
rows = rows[1:]  # the first frame also builds the level
def stats(values):
    s = sorted(values)
    return s[-1], s[min(len(s) - 1, int(0.99 * len(s)))], s[len(s) // 2]
print(f"level {level} played in the window at {size}, taskset -c 0,1, {len(rows)} frames; times in ms")
for name, part in (("whole frame", lambda r: r[0] + r[1]), ("draw and swap", lambda r: r[1])):
    worst, p99, median = stats([part(r) for r in rows])
    print(f"  {name:<14} worst {worst:7.2f}  p99 {p99:7.2f}  median {median:7.2f}")
PY
