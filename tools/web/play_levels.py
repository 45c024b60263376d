#!/usr/bin/python3
"""Plays the whole game in the browser as a player with a mouse would.

    tools/web/play_levels.py SITE CONTENT_JSON [LAST_LEVEL]

SITE is build-web/site/; CONTENT_JSON is the content.json a desktop build
writes (build/content.json): the pieces and the solver's solutions, so the
tool plays with the same content the game was built from. Opens the page in
headless Chromium, goes from the splash through the main menu and the level
select by mouse clicks, and fits each piece of each level's solution with a
mouse drag from the tray (DevTools mouse events: the page's own input path).
The page's dump (Module.trellimarDump) only tells where things are and what
happened. Each level must end with three stars; at the end the page is
reloaded and the level select must still show every played level's stars.
With fresh progress only level 1 is open, so a shorter run plays levels 1
to LAST_LEVEL. Prints one line a level and exits non-zero at the first
fault."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, SiteServer  # noqa: E402

WIDTH, HEIGHT = 1024, 768
# Seconds on the dump's clock, as long as the whole-game tests wait: a newly
# opened level bringing its tray and board in, a fit's own animation, and the
# victory overlay's buttons coming in after it.
LEVEL_ENTRANCE = 2.5
AFTER_FIT = 1.2
VICTORY_ENTRANCE = 2.0


class Fault(Exception):
    pass


def is_level_button(node):
    """The level select's button for a level: "level7", with a frame."""
    name = node.get("name", "")
    return name.startswith("level") and name[5:].isdigit() and "frame" in node


class Player:
    def __init__(self, browser, content, factor_y):
        self.b = browser
        # The board's scale: the window's height over the design's.
        self.factor_y = factor_y
        self.pieces = {p["number"]: p for p in content["pieces"]}
        self.solutions = {s["level"]: s["placements"] for s in content["solutions"]}

    def dump(self):
        answer = self.b.evaluate("Module.trellimarDump()")
        return json.loads(answer) if isinstance(answer, str) else answer

    def until(self, what, test, timeout=60):
        """The first dump for which test holds, polled on the page's frames."""
        deadline = time.monotonic() + timeout
        while True:
            d = self.dump()
            if test(d):
                return d
            if time.monotonic() > deadline:
                raise Fault(f"{what}: not so after {timeout} s (scene {d.get('scene')}, layers {d.get('layers')})")
            time.sleep(0.05)

    def game_wait(self, seconds):
        """Waits for the dump's clock to move on by the seconds."""
        start = self.dump()["time"]
        return self.until(f"{seconds} s of game time", lambda d: d["time"] >= start + seconds)

    def page_point(self, d, x, y):
        """A layout position from the dump (y up) as the page's CSS pixels (y down)."""
        ratio = self.b.evaluate("window.devicePixelRatio")
        view, window = d["viewport"], d["window"]
        return (view["x"] + x) / ratio, (window["height"] - (view["y"] + y)) / ratio

    def mouse(self, kind, point, buttons):
        self.b.call("Input.dispatchMouseEvent", type=kind, x=point[0], y=point[1], button="left",
                    buttons=buttons, clickCount=1)

    def drag(self, start, end, steps=12, seconds=0.3):
        self.mouse("mousePressed", start, 1)
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            t = i / steps
            self.mouse("mouseMoved", (start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t), 1)
        self.mouse("mouseReleased", end, 0)

    def click_node(self, d, name):
        node = next((n for n in d["nodes"] if n["name"] == name and n["visible"]), None)
        if node is None:
            raise Fault(f"no {name} on {d['scene']}")
        box = node["box"]
        self.b.click(*self.page_point(d, box["x"] + box["w"] / 2, box["y"] + box["h"] / 2))

    def level_select_settled(self):
        """The dump once the level select's buttons have all come in, on
        whichever page it opened (the last level played's)."""

        def settled(d):
            if d["scene"] != "LevelScreen" or d["layers"][-1] != "LevelScreen":
                return False
            buttons = [n for n in d["nodes"] if is_level_button(n) and n["visible"]]
            return buttons and all(n["actions"] == 0 for n in buttons)

        return self.until("the level select with its buttons in place", settled)

    def to_level_select(self):
        """From the splash: a click skips the entrance, PLAY opens the level select."""
        self.until("the splash", lambda d: d.get("scene") is not None)
        self.b.click(WIDTH / 2, HEIGHT / 2)
        d = self.until("the main menu", lambda d: d["scene"] == "MainScreen" and
                       any(n["name"] == "playButton" and n["visible"] for n in d["nodes"]))
        # A click during the menu's entrance only ends it, and the first
        # click may have come on the splash: one on the backdrop's corner
        # ends an entrance still running and presses nothing after it.
        self.b.click(*self.page_point(d, 4, 4))
        # The play button keeps pulsing; its place is what counts.
        d = self.game_wait(1.5)
        self.click_node(d, "playButton")
        return self.level_select_settled()

    def tray_point(self, d, n):
        """A drawn cell of piece n where the tray shows it."""
        tray = d["play"]["pieces"][n - 1]["tray"]
        cell = self.pieces[n]["cells"][0]
        return tray["x"] + cell["x"] * tray["scaleX"], tray["y"] + cell["y"] * tray["scaleX"]

    def fitted_centre(self, d, placement):
        """Where the piece's centre lies once fitted: its anchor's board cell
        (as the dump has it) moved by its snap offset at the board's scale."""
        shape = self.pieces[placement["piece"]]
        anchor, snap = shape["anchorCell"], shape["snapOffset"]
        prefix = "shape_bg,%d,%d," % (placement["row"] + anchor["row"], placement["column"] + anchor["column"])
        cell = next(n for n in d["nodes"] if n["name"].startswith(prefix))
        return cell["x"] + snap["x"] * self.factor_y, cell["y"] + snap["y"] * self.factor_y

    def play_level(self, level):
        d = self.until(f"level {level} open", lambda d: d["scene"] == "MyPlayArea" and
                       d["state"]["WhichLevel"] == level and not d["play"]["levelSolved"])
        d = self.game_wait(LEVEL_ENTRANCE)
        placements = self.solutions[level]
        for count, placement in enumerate(placements, 1):
            n = placement["piece"]
            x, y = self.tray_point(d, n)
            if not d["viewport"]["h"] > y > 0:
                raise Fault(f"level {level}: piece {n} is not in the tray's view (y {y:.0f})")
            self.drag(self.page_point(d, x, y), self.page_point(d, *self.fitted_centre(d, placement)))
            d = self.until(f"level {level}: piece {n} fitted",
                           lambda d: d["play"]["pieces"][n - 1]["fitted"] and d["play"]["moveCount"] == count,
                           timeout=20)
            d = self.game_wait(AFTER_FIT)
        d = self.until(f"level {level}: the victory overlay", lambda d: "VictoryScreen" in d["layers"])
        par, store = len(placements), d["store"]
        got = (d["state"]["CountMoves"], store.get(f"LevelNo{level}"), store.get(f"ThreeStarLevelNo{level}"),
               store.get(f"UnlockLevel{level + 1}", level == 30))
        if got != (par, 3, True, True):
            raise Fault(f"level {level}: moves, stars, three-star mark, next unlocked are {got}, not {(par, 3, True, True)}")
        return d

    def levels_lacking_stars(self, levels):
        """Those of the levels that the level select does not show unlocked with
        three stars, or whose stars the store does not hold."""
        d = self.level_select_settled()
        unlocked = {int(n["name"][5:]) for n in d["nodes"] if is_level_button(n) and "_sel@2x.png" in n["frame"]}
        by_id = {n["id"]: n for n in d["nodes"]}
        three = set()
        for n in d["nodes"]:
            parent = by_id.get(n["parent"], {})
            if n.get("frame") == "level_star_3.png" and n["visible"] and is_level_button(parent):
                three.add(int(parent["name"][5:]))
        store = d["store"]
        return [lv for lv in levels if lv not in unlocked or lv not in three or store.get(f"LevelNo{lv}") != 3]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, content_path = sys.argv[1], sys.argv[2]
    last = int(sys.argv[3]) if len(sys.argv) == 4 else 30
    content = json.load(open(content_path))
    server = SiteServer(site)
    browser = Browser(WIDTH, HEIGHT)
    started = time.monotonic()
    try:
        browser.open(server.url)
        browser.wait_for("typeof Module.trellimarDump === 'function'")
        player = Player(browser, content, HEIGHT / content["screen"]["design"]["height"])
        player.click_node(player.to_level_select(), "level1")
        levels = range(1, last + 1)
        for level in levels:
            t = time.monotonic()
            d = player.play_level(level)
            print(f"level {level}: three stars in {len(player.solutions[level])} moves, {time.monotonic() - t:.1f} s",
                  flush=True)
            d = player.game_wait(VICTORY_ENTRANCE)
            player.click_node(d, "nextButton" if level < last else "levelSelectButton")
        missing = player.levels_lacking_stars(levels)
        if missing:
            raise Fault(f"the level select lacks three stars on levels {missing}")
        browser.open(server.url)
        browser.wait_for("typeof Module.trellimarDump === 'function'")
        player.to_level_select()
        missing = player.levels_lacking_stars(levels)
        if missing:
            raise Fault(f"after a reload the level select lacks three stars on levels {missing}")
        print(f"levels 1 to {last}: three stars each, kept over a reload; {time.monotonic() - started:.0f} s")
    except Fault as fault:
        browser.screenshot("play_levels_fault.png")
        console = "\n".join(browser.console[-10:])
        sys.exit(f"FAULT {fault} (the page as it was: play_levels_fault.png; its console's last lines:\n{console})")
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
