#!/usr/bin/env bash
# Frame pacing on this machine: plays a level headless at a desktop window
# size with every frame drawn (--draw-every-frame) and timed (--timing), and
# prints the worst frame and the 99th percentile of the whole frame (logic
# and the window's draw) and of each part, with all cores and on two
# (taskset -c 0,1).
#
#   tools/frame_pacing.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]
#
# The play is recorded first: a run driven through standard input dumps the
# tray before each drag and aims at the solution's cells; the drags it sent
# then replay, without dumps, in the timed runs. The pieces and the solution
# come from the content.json the build writes into BUILD_DIR, the board cells
# from the game's dump. Default level 30 at 1024x768.
set -euo pipefail

build=${1:?usage: frame_pacing.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]}
level=${2:-30}
size=${3:-1024x768}
game="$build/trellimar"
content="$build/content.json"
[[ -f $content ]] || { echo "frame_pacing: no $content (build it first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_GLES_VERSION_OVERRIDE=2.0

python3 - "$game" "$content" "$level" "$size" "$work" <<'PY'
import json, subprocess, sys
game, content_path, level, size, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
content = json.load(open(content_path))
# The window's vertical factor, as the game's screen metrics take it.
fy = float(size.split("x")[1]) / content["screen"]["design"]["height"]

pieces = {p["number"]: p for p in content["pieces"]}
solution = next(s["placements"] for s in content["solutions"] if s["level"] == level)

def centre(dump, row, col):
    """The board cell's centre, where the game put its sprite."""
    cell = next(n for n in dump["nodes"] if n["name"].startswith(f"shape_bg,{row},{col},"))
    return cell["x"], cell["y"]

game_run = subprocess.Popen([game, "--headless", "--script", "-", "--size", size, "--start-level", str(level),
                             "--out", work, "--data-dir", work + "/data", "--mute"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
script = []
def send(line):
    script.append(line)
    game_run.stdin.write(line + "\n")
    game_run.stdin.flush()
def dump():
    game_run.stdin.write("dump d\n")
    game_run.stdin.flush()
    return json.load(open(game_run.stdout.readline().strip()))

send("wait 2.5")
for placement in solution:
    piece = pieces[placement["piece"]]
    d = dump()
    tray = d["play"]["pieces"][piece["number"] - 1]["tray"]
    grab = piece["cells"][0]  # the first drawn cell, from the image's centre
    fx_ = tray["x"] + grab["x"] * tray["scaleX"]
    fy_ = tray["y"] + grab["y"] * tray["scaleX"]
    anchor, snap = piece["anchorCell"], piece["snapOffset"]
    cx, cy = centre(d, placement["row"] + anchor["row"], placement["column"] + anchor["column"])
    send(f"drag {fx_:.2f} {fy_:.2f} {cx + snap['x'] * fy:.2f} {cy + snap['y'] * fy:.2f} 0.3")
    send("wait 1.2")
send("wait 3")
final = dump()
game_run.stdin.close()
game_run.wait()
if not final["play"]["levelSolved"]:
    sys.exit("frame_pacing: the recorded play did not solve the level")
open(work + "/play.txt", "w").write("\n".join(script) + "\n")
PY

report() {
    python3 - "$1" "$2" <<'PY'
import sys
label, path = sys.argv[1], sys.argv[2]
rows = [tuple(float(v) for v in line.split()[1:3]) for line in open(path)]
def stats(values):
    s = sorted(values)
    return s[-1], s[min(len(s) - 1, int(0.99 * len(s)))], s[len(s) // 2]
print(f"{label:<22} {len(rows):>6}", end="")
for part in (lambda r: r[0] + r[1], lambda r: r[0], lambda r: r[1]):
    worst, p99, median = stats([part(r) for r in rows])
    print(f"   {worst:7.2f} {p99:7.2f} {median:7.2f}", end="")
print()
PY
}

run() {  # label, then the command prefix
    local label=$1
    shift
    "$@" "$game" --headless --size "$size" --start-level "$level" --draw-every-frame --mute \
        --timing "$work/timing.txt" --script "$work/play.txt" --out "$work" --data-dir "$work/data" >/dev/null
    report "$label" "$work/timing.txt"
}

echo "level $level at $size, every frame drawn; times in ms"
echo "                       frames   whole frame: worst  p99  median | logic: worst p99 median | draw: worst p99 median"
run "all cores" env
run "taskset -c 0,1" taskset -c 0,1
