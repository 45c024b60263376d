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
# then replay, without dumps, in the timed runs. Default level 30 at 1024x768.
set -euo pipefail

build=${1:?usage: frame_pacing.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]}
level=${2:-30}
size=${3:-1024x768}
game="$build/trellimar"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_GLES_VERSION_OVERRIDE=2.0

python3 - "$game" "$source_dir" "$level" "$size" "$work" <<'PY'
import json, re, subprocess, sys
game, source, level, size, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
width, height = (float(v) for v in size.split("x"))
fy = height / 1536

# The pieces' cells and snap offsets, read from the game's own table.
text = open(source + "/play/content/piece_shapes.cpp").read()
named = {m[0]: (float(m[1]), float(m[2])) for m in re.findall(r"constexpr PieceOffset (\w+)\{([-\d.]+)f?, ([-\d.]+)f?\}", text)}
def offset(token):
    token = token.strip()
    if token.startswith("{"):
        x, y = token.strip("{}").split(",")
        return float(x.rstrip("f")), float(y.rstrip("f"))
    return named[token]
shapes = {}
for n, w, h, rows, anchor, snap in re.findall(
        r"\{(\d+), (\d+), (\d+), \{([^}]*)\}, (\{[^}]*\}|\w+), (\{[^}]*\}|\w+),", text):
    shapes[int(n)] = (int(w), int(h), re.findall(r'"([^"]*)"', rows), offset(snap))

solution = None
for line in open(source + "/tests/data/solutions.txt"):
    if line.startswith(f"{level}:"):
        solution = [tuple(int(v) for v in re.split("[@,]", w)) for w in line.split(":")[1].split()]

cell = int(181 * fy)
half = cell // 2
origin_x = int((width - 9 * cell) * 0.5 - half)
origin_y = int((height + 3483 * fy - 9 * cell) * 0.5 - half)
def centre(row, col): return origin_x + (col + 1) * cell, origin_y - (row + 1) * cell

def image_size(w, h): return w * 181 + (9 if w % 2 == 0 else 0), h * 181 + (9 if h % 2 == 0 else 0)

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
for piece, row, col in solution:
    w, h, rows, snap = shapes[piece]
    tray = dump()["play"]["pieces"][piece - 1]["tray"]
    iw, ih = image_size(w, h)
    r, c = next((r, c) for r in range(h) for c in range(w) if rows[r][c] == "#")
    pad = 9 if h % 2 == 0 else 0
    fx_ = tray["x"] + (c * 181 + 90.5 - iw / 2) * tray["scaleX"]
    fy_ = tray["y"] - (pad + r * 181 + 90.5 - ih / 2) * tray["scaleX"]
    anchor_row = h // 2 if h % 2 else h // 2 - 1
    cx, cy = centre(row + anchor_row, col + w // 2)
    send(f"drag {fx_:.2f} {fy_:.2f} {cx + snap[0] * fy:.2f} {cy + snap[1] * fy:.2f} 0.3")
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
