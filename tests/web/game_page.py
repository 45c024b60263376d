"""The game's page for the browser tests: the built site on a loopback
server, opened in headless Chromium, read through the page's test interface
(Module.trellimarDump) and played by the browser's own input events at the
places the dump shows, in the canvas's drawing-buffer pixels."""
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
from browser import Browser, SiteServer  # noqa: E402

# Long enough for a slow machine sharing its cores with the rest of the
# suite; a healthy page needs a second or two for anything awaited here.
WAIT_SECONDS = 90
# About one animation frame between input events, as a hand gives them.
FRAME = 1 / 60

INTERFACE_READY = "typeof Module !== 'undefined' && typeof Module.trellimarDump === 'function'"


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


class Checklist:
    """Checks that go on after one fails, so that a run names every fault."""

    def __init__(self):
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
            print("FAIL:", message)
        return condition

    def finish(self):
        print(f"{'FAILED' if self.failures else 'passed'}: {len(self.failures)} failed checks")
        sys.exit(1 if self.failures else 0)


def node_named(dump, name):
    for n in dump["nodes"]:
        if n["name"] == name:
            return n
    return None


def nodes_with_text(dump, text):
    return [n for n in dump["nodes"] if n.get("text") == text and n["visible"]]


class GamePage:
    """One page of the site at width x height CSS pixels; `out` receives the
    screenshots, named in the order they were taken."""

    def __init__(self, site, out, width=1024, height=768, init_script=None):
        shutil.rmtree(out, ignore_errors=True)  # the last run's pictures
        os.makedirs(out)
        self.out = out
        self.shots = 0
        self.size = (width, height)
        self.server = SiteServer(site)
        self.browser = Browser(width, height)
        if init_script:
            self.browser.add_init_script(init_script)
        self.browser.open(self.server.url)
        self.browser.wait_for(INTERFACE_READY, WAIT_SECONDS)

    def open_tab(self, name):
        """The site in another tab of this page's browser, as a player opens a
        second one: the same IndexedDB, the same Web Locks. Its screenshots go
        to the folder `name` under this page's; close() closes the tab alone."""
        tab = GamePage.__new__(GamePage)
        tab.out = os.path.join(self.out, name)
        os.makedirs(tab.out)
        tab.shots = 0
        tab.server = None
        tab.size = self.size
        tab.browser = self.browser.open_tab(*self.size)
        tab.browser.open(self.server.url)
        tab.browser.wait_for(INTERFACE_READY, WAIT_SECONDS)
        return tab

    def bring_to_front(self):
        """Shows the page's tab, as a player clicks on it: a tab behind another
        is hidden and gets no animation frames, so its game stands still."""
        self.browser.call("Page.bringToFront")

    def close_tab(self):
        """Closes the page's tab as a player does; the browser and its other
        tabs go on."""
        self.browser.close_page()

    def close(self):
        self.browser.close()
        if self.server:
            self.server.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if exc[0] is not None:
            self.screenshot("failed")
            for line in self.browser.console:
                print("console:", line)
        self.close()

    def reload(self):
        self.browser.reload()
        self.browser.wait_for(INTERFACE_READY, WAIT_SECONDS)

    def dump(self):
        return json.loads(self.browser.evaluate("Module.trellimarDump()"))

    def wait_dump(self, what, holds):
        """The first dump for which holds(dump) is true."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            d = self.dump()
            if holds(d):
                return d
            if time.monotonic() > deadline:
                self.screenshot("timed_out")
                raise TestFailure(f"still not {what} after {WAIT_SECONDS} s (scene {d['scene']}, layers {d['layers']})")
            time.sleep(0.1)

    def wait_still(self, what, holds, places):
        """As wait_dump, once places(dump) (where the things a player is about
        to touch are) came out the same in two dumps a few frames apart: the
        buttons have risen, the tray has slid in. Idle motion that only
        scales or turns them does not count."""
        last = None
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            d = self.wait_dump(what, holds)
            if last is not None and d["frame"] > last["frame"] + 3 and places(d) == places(last):
                return d
            if time.monotonic() > deadline:
                self.screenshot("timed_out")
                raise TestFailure(f"{what}, but still moving after {WAIT_SECONDS} s")
            last = d
            time.sleep(0.2)

    def wait_screen_still(self, scene, name, places):
        """The first dump of the scene with the node fully shown and
        places(dump) at rest."""
        def shown(d):
            n = node_named(d, name)
            return d["scene"] == scene and n is not None and n["visible"] and n["opacity"] == 255
        return self.wait_still(f"{name} shown on {scene}", shown, places)

    def screenshot(self, name):
        self.shots += 1
        self.browser.screenshot(os.path.join(self.out, f"{self.shots:02d}_{name}.png"))

    # Window pixels (origin bottom-left, the canvas's drawing buffer) to the
    # page's CSS pixels from the top left, where the browser's events land.
    def to_page(self, dump, x, y):
        ratio = self.browser.evaluate("devicePixelRatio")
        return x / ratio, (dump["window"]["height"] - y) / ratio

    def centre_of(self, dump, node):
        """A node's centre in window pixels (the dump's boxes are in the layout area's)."""
        box, area = node["box"], dump["viewport"]
        return area["x"] + box["x"] + box["w"] / 2, area["y"] + box["y"] + box["h"] / 2


class Pointer:
    """The mouse's left button or one finger, pressed, moved and let go by
    the browser's own input events (DevTools Input domain)."""

    def __init__(self, page, kind):
        self.page = page
        self.kinds = {"mouse": ("mousePressed", "mouseMoved", "mouseReleased"),
                      "touch": ("touchStart", "touchMove", "touchEnd")}[kind]
        self.send = page.browser.mouse if kind == "mouse" else page.browser.touch

    def tap(self, dump, x, y):
        px, py = self.page.to_page(dump, x, y)
        self.send(self.kinds[0], px, py)
        time.sleep(FRAME)
        self.send(self.kinds[2], px, py)

    def tap_node(self, dump, name):
        node = node_named(dump, name)
        check(node is not None, f"no node {name} on {dump['scene']}")
        self.tap(dump, *self.page.centre_of(dump, node))

    def drag(self, dump, x1, y1, x2, y2, seconds):
        """From one window position to another, a move each frame."""
        steps = max(1, round(seconds / FRAME))
        self.send(self.kinds[0], *self.page.to_page(dump, x1, y1))
        for i in range(1, steps + 1):
            time.sleep(FRAME)
            f = i / steps
            self.send(self.kinds[1], *self.page.to_page(dump, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f))
        time.sleep(FRAME)
        self.send(self.kinds[2], *self.page.to_page(dump, x2, y2))


def next_drag(helper, level, dump):
    """The drag that fits the next piece of the level's solution, as
    (x1, y1, x2, y2, seconds) in window pixels, or None once all are fitted."""
    line = subprocess.run([helper, str(level)], input=json.dumps(dump), capture_output=True, text=True,
                          check=True).stdout.split()
    if not line:
        return None
    check(line[0] == "drag" and len(line) == 6, f"not a drag: {line}")
    return tuple(float(v) for v in line[1:])


def run(test):
    """A test's entry: test(site, helper, out) from the command line; a
    failure's message and exit code 1 rather than a traceback alone."""
    if len(sys.argv) != 4:
        sys.exit(f"usage: {sys.argv[0]} SITE NEXT_DRAG OUT")
    try:
        test(*sys.argv[1:])
    except TestFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


def has_layer(dump, name):
    return name in dump["layers"]


def tray_places(dump):
    return [(p["tray"]["x"], p["tray"]["y"], p["inTray"]) for p in dump["play"]["pieces"]]


def named_places(d):
    return [(n["name"], n["x"], n["y"]) for n in d["nodes"] if n["name"]]


def open_main_menu(page, pointer):
    """The main menu once its buttons have risen. The desktop's click
    during the entrance ends it (and presses nothing), so a click on the
    backdrop in a corner ends it if it is still running, and does nothing
    if it is over; the buttons' endless idle motion only scales or turns
    them."""
    d = page.wait_dump("the main menu", lambda d: d["scene"] == "MainScreen")
    pointer.tap(d, 4, 4)
    return page.wait_screen_still("MainScreen", "playButton", named_places)


def level_select_shown(page):
    """The level select once its buttons have grown in, one after another."""
    return page.wait_screen_still("LevelScreen", "level1",
                                  lambda d: [(n["name"], n["x"], n["y"], n["scaleX"], n["actions"])
                                             for n in d["nodes"] if n["name"]])


def play_level_one(page, pointer, helper):
    """From the page's first frame to level 1's victory overlay, as a player
    goes: the splash plays out, the play button, level 1's button, each
    piece of the solution dragged onto its place. A screenshot of each
    screen; returns the dump with the victory overlay up."""
    page.wait_dump("the splash", lambda d: d["scene"] == "SplashScreen")
    page.screenshot("splash")
    d = open_main_menu(page, pointer)
    page.screenshot("main_menu")
    check(not nodes_with_text(d, "Progress is not being saved"), "the main menu says progress is not being saved")
    pointer.tap_node(d, "playButton")
    d = level_select_shown(page)
    page.screenshot("level_select")
    pointer.tap_node(d, "level1")
    in_level = lambda d: d["scene"] == "MyPlayArea" and "play" in d and not d["state"]["IsOverlayOpen"]
    d = page.wait_still("level 1 open", in_level, tray_places)
    check(d["state"]["WhichLevel"] == 1, f"level {d['state']['WhichLevel']} opened instead of level 1")
    page.screenshot("level_start")
    fitted = 0
    drag = next_drag(helper, 1, d)
    while drag is not None:
        pointer.drag(d, *drag)
        fitted += 1
        d = page.wait_dump(f"{fitted} pieces fitted",
                           lambda d: sum(p["fitted"] for p in d["play"]["pieces"]) == fitted)
        check(d["play"]["moveCount"] == fitted, f"{d['play']['moveCount']} moves after {fitted} drags")
        if fitted == 1:
            page.screenshot("first_piece_fitted")
        drag = next_drag(helper, 1, d)
        if drag is not None:
            d = page.wait_still("the tray at rest", in_level, tray_places)
            drag = next_drag(helper, 1, d)
    # The stars fly in one after another; the overlay is all there once
    # each has landed.
    stars = lambda d: [n for n in d["nodes"] if n.get("frame", "").startswith("victory_star_")]
    d = page.wait_still("the victory overlay", lambda d: has_layer(d, "VictoryScreen") and
                        not any(n["actions"] for n in stars(d)),
                        lambda d: [(n["x"], n["y"]) for n in d["nodes"] if n["name"]] +
                        [(n["x"], n["y"]) for n in stars(d)])
    page.screenshot("victory")
    return d


def level_stars(dump, level):
    """How many stars the level select shows on a level's button: each
    earned star is drawn over the empty ones and those before it."""
    button = node_named(dump, f"level{level}")
    earned = [int(n["frame"][len("level_star_"):-len(".png")]) for n in dump["nodes"]
              if n["parent"] == button["id"] and n["visible"] and n.get("frame", "").startswith("level_star_") and
              n["frame"] != "level_star_disabled.png"]
    return max(earned, default=0)


def unlocked(dump, level):
    return node_named(dump, f"level{level}")["frame"].endswith("_sel@2x.png")


def set_sound(page, pointer, on):
    """The sound turned on or off by the main menu's sound button; returns
    the main menu's dump once the game has it so."""
    d = open_main_menu(page, pointer)
    if d["settings"]["sound"] != on:
        pointer.tap_node(d, "soundButton")
    return page.wait_dump(f"the sound {'on' if on else 'off'}", lambda d: d["settings"]["sound"] == on)
