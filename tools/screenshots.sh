#!/usr/bin/env bash
# Takes a picture of every screen of the game, headless, at one window size:
# the splash, the main menu, the three help pages, a level at its start, half
# solved and solved, the pause and victory overlays, and both level-select
# pages with stars earned on the way (three, two and one star on levels 1 to
# 3). It plays the game as a player would, through real touches, with fresh
# progress in a temporary data directory.
#
#   tools/screenshots.sh WIDTHxHEIGHT OUT_DIR [TRELLIMAR_BINARY]
#
# The binary defaults to build/trellimar; the content.json the build writes
# beside it gives the pieces and the solutions. Needs python3 (standard
# library only) to read that and the game's dumps while it drives it.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 || ! $1 =~ ^[0-9]+x[0-9]+$ ]]; then
    echo "usage: $0 WIDTHxHEIGHT OUT_DIR [TRELLIMAR_BINARY]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
size=$1
out=$2
game=${3:-$root/build/trellimar}
[[ -x $game ]] || { echo "$0: no game program at $game (build it first)" >&2; exit 2; }
content=$(dirname "$game")/content.json
[[ -f $content ]] || { echo "$0: no $content beside the game (build it first)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
mkdir -p "$work/out" "$work/data"
trap 'rm -rf "$work"' EXIT

export MESA_GLES_VERSION_OVERRIDE=2.0
python3 - "$game" "$size" "$out" "$work" "$content" <<'PY'
import json, os, shutil, subprocess, sys

game, size, out, work, content_path = sys.argv[1:]
W, H = (float(v) for v in size.split("x"))
content = json.load(open(content_path))
# The window's factors, as the game's screen metrics take them.
screen = content["screen"]
fX, fY = W / screen["design"]["width"], H / screen["design"]["height"]
bgX, bgY = W / screen["background"]["width"], H / screen["background"]["height"]
menuY = H / screen["menuHeight"]

pieces = {p["number"]: p for p in content["pieces"]}
# The solver's solutions: piece, row, column of the piece's top-left box cell.
solutions = {s["level"]: [(p["piece"], p["row"], p["column"]) for p in s["placements"]]
             for s in content["solutions"]}


class Game:
    def __init__(self):
        self.proc = subprocess.Popen(
            [game, "--headless", "--script", "-", "--size", size, "--out", work + "/out",
             "--data-dir", work + "/data"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.dumps = 0

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait(self, s):
        self.send("wait %.4f" % s)

    def tap(self, x, y):
        self.send("tap %.2f %.2f" % (x, y))

    def answer(self):
        line = self.proc.stdout.readline().strip()
        if not line:
            sys.exit("the game stopped answering")
        return line

    def dump(self):
        self.dumps += 1
        self.send("dump d%d" % self.dumps)
        return json.load(open(self.answer()))

    def shot(self, name):
        self.send("screenshot " + name)
        shutil.copy(self.answer(), os.path.join(out, name + ".png"))
        print(os.path.join(out, name + ".png"))

    def close(self):
        self.proc.stdin.close()
        if self.proc.wait() != 0:
            sys.exit("the game failed")


def design(x, y):
    return x * fX, y * fY


def point_on_piece(n, cx, cy, scale):
    """The centre of piece n's first drawn cell, its sprite centred at (cx, cy)."""
    cell = pieces[n]["cells"][0]
    return cx + cell["x"] * scale, cy + cell["y"] * scale


def fitted_centre(d, n, row, col):
    """Where piece n's centre lies when fitted with its top-left box cell at (row, col):
    the board cell under its anchor, where the game placed it, plus the snap offset."""
    anchor, snap = pieces[n]["anchorCell"], pieces[n]["snapOffset"]
    r, c = row + anchor["row"], col + anchor["column"]
    cell = next(x for x in d["nodes"] if x["name"].startswith("shape_bg,%d,%d," % (r, c)))
    return cell["x"] + snap["x"] * fY, cell["y"] + snap["y"] * fY


def piece(d, n, where):
    p = d["play"]["pieces"][n - 1][where]
    return p["x"], p["y"], p["scaleX"]


def fit(g, level, index):
    n, row, col = solutions[level][index]
    d = g.dump()
    fx, fy = point_on_piece(n, *piece(d, n, "tray"))
    tx, ty = fitted_centre(d, n, row, col)
    g.send("drag %.2f %.2f %.2f %.2f 0.3" % (fx, fy, tx, ty))
    g.wait(1.2)


def solve(g, level, moves, half_shot=None):
    """Fits the level's solution in `moves` moves: the extra ones are taps on a
    placed piece, which re-fit it where it lies."""
    count = len(solutions[level])
    for i in range(count - 1):
        fit(g, level, i)
        if half_shot and i + 1 == count // 2:
            half_shot()
    n = solutions[level][0][0]
    on = point_on_piece(n, *piece(g.dump(), n, "board"))
    for _ in range(moves - count):
        g.tap(*on)
        g.wait(1.0)
    fit(g, level, count - 1)


def level_button(level):
    i = (level - 1) % 20
    return (185 + 161 * (i % 5)) * bgX, (594, 433, 272, 111)[i // 5] * bgY


g = Game()
g.wait(1.0)
g.shot("01_splash")
g.wait(1.5 + 2.6)  # the fade, then every menu button has risen
g.shot("02_main_menu")
g.tap(W / 2 + 300 * fY, 517 * menuY)  # information, right of the menu panel's middle
g.wait(0.5)
g.shot("03_help_page_1")
for page in (2, 3):
    g.tap(*design(1697, 768))
    g.wait(0.6)
    g.shot("%02d_help_page_%d" % (page + 2, page))
g.tap(*design(1024, 246))  # close
g.wait(0.8)
g.tap(1000 * fX, 1160 * menuY)  # play
g.wait(1.0 + 0.5 + 2.6)
g.tap(*level_button(1))
g.wait(1.0 + 0.5 + 2.5)
g.shot("06_level_start")


def half_solved_and_paused():
    g.shot("07_level_half_solved")
    g.tap(*design(160, 1209.295))  # pause
    g.wait(0.5)
    g.shot("08_pause_overlay")
    g.tap(*design(1024, 831.608))  # resume
    g.wait(0.8)


solve(g, 1, 4, half_solved_and_paused)
g.wait(0.3)
g.shot("09_level_solved")
g.wait(1.5 + 2.0)
g.shot("10_victory_overlay")
# Two stars on level 2 and one on level 3, for the level select.
for level, moves in ((2, 5), (3, 7)):
    g.tap(*design(1024, 386))  # next
    g.wait(0.3 + 0.2 + 0.5 + 2.5)
    solve(g, level, moves)
    g.wait(1.2 + 1.5 + 1.6)
g.tap(*design(1257, 386))  # level select
g.wait(0.5 + 3.0)
g.shot("11_level_select_page_1")
g.tap(970 * bgX, 768 * fY)  # next page
g.wait(2.6)
g.shot("12_level_select_page_2")
g.close()
PY
