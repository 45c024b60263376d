#!/usr/bin/python3
"""Debian's python3 (it has python3-websocket). Opens the built site in headless Chromium and saves what a player sees:

    screenshots.py SITE_DIR OUT_DIR [WIDTHxHEIGHT]

- web_loading.png: the loading view part way through the assets' download
  (the download slowed to 2 MB/s, as a slow connection brings it);
- web_load_failed.png: the same page when the assets cannot be downloaded;
- web_splash.png, web_main_menu.png: the splash, then the main menu after
  Escape skips the entrance;
- web_level.png: level 1 in play by the keyboard, as a player without a
  mouse plays it: three pieces fitted and the last one carried over its place.

Each screen is awaited in the page's dump (Module.trellimarDump), then
given a few seconds for its entrance; the keys go through the page as a
keyboard's do (DevTools input events), and the level's picture is taken
only once the dump shows the three moves and the piece carried."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, SiteServer  # noqa: E402

KEYS = {"Enter": ("Enter", "Enter", 13), "Tab": ("Tab", "Tab", 9), "Escape": ("Escape", "Escape", 27),
        "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
        "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39)}
# Level 1 by the keyboard: Tab lifts the tray's lowest piece onto the
# board's cursor, the arrows move it a cell, Return drops it.
LEVEL_ONE = ["Tab", "Down", "Left", "Left", "Enter",
             "Tab", "Up", "Right", "Right", "Enter",
             "Tab", "Right", "Right", "Enter",
             "Tab", "Up", "Up", "Left"]
FIRST_FRAME = "performance.getEntriesByName('trellimar-first-frame').length > 0"


def press(browser, name, pause):
    browser.press(*KEYS[name])
    time.sleep(pause)


def dump(browser):
    return json.loads(browser.evaluate("Module.trellimarDump()"))


def wait_scene(browser, scene, settle):
    deadline = time.monotonic() + 60
    while dump(browser)["scene"] != scene:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{scene} never came; the page shows {dump(browser)['scene']}")
        time.sleep(0.1)
    time.sleep(settle)


def loading_views(server, out, width, height):
    browser = Browser(width, height)
    try:
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=20,
                     downloadThroughput=2_000_000, uploadThroughput=2_000_000)
        browser.open(server.url)
        browser.wait_for("+document.getElementById('bar').getAttribute('aria-valuenow') >= 40")
        browser.screenshot(os.path.join(out, "web_loading.png"))
    finally:
        browser.close()
    browser = Browser(width, height)
    try:
        browser.call("Network.enable")
        browser.call("Network.setBlockedURLs", urls=["*trellimar.data"])
        browser.open(server.url)
        browser.wait_for("!document.getElementById('problem').hidden")
        browser.screenshot(os.path.join(out, "web_load_failed.png"))
    finally:
        browser.close()


def game_views(server, out, width, height):
    browser = Browser(width, height)
    try:
        opened = time.monotonic()
        browser.open(server.url)
        browser.wait_for(FIRST_FRAME)
        print(f"first frame drawn after {time.monotonic() - opened:.1f} s; page",
              browser.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), "canvas",
              browser.evaluate("[canvas.width, canvas.height]"))
        # The loading view fades out over 0.4 s.
        time.sleep(1)
        browser.screenshot(os.path.join(out, "web_splash.png"))
        press(browser, "Escape", 0)
        wait_scene(browser, "MainScreen", 2.5)
        browser.screenshot(os.path.join(out, "web_main_menu.png"))
        # Return presses the button in the ring: PLAY, then the newest open level.
        press(browser, "Enter", 0)
        wait_scene(browser, "LevelScreen", 2)
        press(browser, "Enter", 0)
        wait_scene(browser, "MyPlayArea", 3.5)
        for key in LEVEL_ONE:
            press(browser, key, 0.3)
        time.sleep(1)
        level = dump(browser)
        if level["play"]["moveCount"] != 3 or level["keyboard"]["mode"] != "carry":
            raise RuntimeError(f"level 1 is not as planned: moves {level['play']['moveCount']}, "
                               f"keyboard {level['keyboard']}")
        browser.screenshot(os.path.join(out, "web_level.png"))
        for line in browser.console:
            print("console:", line)
    finally:
        browser.close()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, out = sys.argv[1], sys.argv[2]
    width, height = map(int, (sys.argv[3] if len(sys.argv) == 4 else "1024x768").split("x"))
    os.makedirs(out, exist_ok=True)
    server = SiteServer(site)
    try:
        loading_views(server, out, width, height)
        game_views(server, out, width, height)
    finally:
        server.close()


if __name__ == "__main__":
    main()
