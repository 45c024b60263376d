#!/usr/bin/env bash
# Frame pacing on this machine: plays a level headless at a desktop window
# size with every frame drawn (--draw-every-frame) and timed (--timing), and
# prints the worst frame and the 99th percentile of the whole frame (logic
# and the window's draw) and of each part, with all cores and on two
# (taskset -c 0,1).
#
#   tools/frame_pacing.sh BUILD_DIR [LEVEL] [WIDTHxHEIGHT]
#
# The play is recorded first (tools/record_play.py); the drags it sent then
# replay, without dumps, in the timed runs. Default level 30 at 1024x768.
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

"$(dirname "$0")/record_play.py" "$game" "$content" "$level" "$size" "$work/play.txt"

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
