#!/usr/bin/env python3
"""Records a play of one level that solves it, as headless-script lines.

    tools/record_play.py GAME CONTENT_JSON LEVEL WIDTHxHEIGHT OUT_SCRIPT

The game runs headless, driven through standard input: before each drag it
dumps the tray and aims at the solution's cells (the pieces and the solution
come from the content.json the build writes, the board cells from the dump).
The drags it sent are written to OUT_SCRIPT, which replays them without
dumps; it ends three seconds after the last drag, the victory shown.
"""
import atexit
import json
import shutil
import subprocess
import sys
import tempfile

if len(sys.argv) != 6:
    sys.exit(__doc__)
game, content_path, level, size, out_path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
work = tempfile.mkdtemp(prefix="record_play.")
atexit.register(shutil.rmtree, work, True)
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
    sys.exit("record_play: the recorded play did not solve the level")
open(out_path, "w").write("\n".join(script) + "\n")
