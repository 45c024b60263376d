#!/usr/bin/python3
"""Fullscreen on the page in headless Chromium (Debian's python3, for
python3-websocket):

    page_fullscreen_test.py SITE_DIR OUT_DIR

The desktop's Alt+Enter (either Enter) toggles the page's fullscreen from
the page's own key handler, the one place a browser grants it; the game's
dump follows the page (its window fullscreen, its size the screen's), and
other keys near it leave the page as it is. The window is smaller than the
screen, so that fullscreen changes the canvas's size.

OUT_DIR receives a screenshot in fullscreen and one as each case ended."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
from browser import Browser, SiteServer  # noqa: E402

# The tests' folder is the script's own, first on the path.
from game_page import INTERFACE_READY, WAIT_SECONDS, Checklist  # noqa: E402

ALT, CTRL, SHIFT = 1, 2, 8

checklist = Checklist()
check = checklist.check


class Page:
    def __init__(self, site):
        self.server = SiteServer(site)
        # Headless Chromium's screen is 800 x 600; its window is made smaller.
        self.browser = Browser(1024, 768, flags=["--window-size=760,520"])
        self.browser.call("Emulation.clearDeviceMetricsOverride")
        self.browser.open(self.server.url)
        self.browser.wait_for(INTERFACE_READY, WAIT_SECONDS)

    def close(self):
        self.browser.close()
        self.server.close()

    def dump(self):
        return json.loads(self.browser.evaluate("Module.trellimarDump()"))["window"]

    def page(self):
        return self.browser.evaluate("({fullscreen: document.fullscreenElement !== null, "
                                     "width: Math.round(innerWidth * devicePixelRatio), "
                                     "height: Math.round(innerHeight * devicePixelRatio)})")

    def settled(self, fullscreen):
        """The dump once the page is (or is not) fullscreen and the game has
        taken the canvas's new size; None if that never came."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            page, window = self.page(), self.dump()
            if page["fullscreen"] == fullscreen == window["fullscreen"] and \
                    (window["width"], window["height"]) == (page["width"], page["height"]):
                return window
            time.sleep(0.1)
        return None


def alt_enter_toggles(site, out, code):
    page = Page(site)
    try:
        before = page.settled(False)
        if not check(before, f"{code}: the game's window never matched the page before fullscreen"):
            return
        page.browser.press("Enter", code, 13, ALT)
        inside = page.settled(True)
        page.browser.screenshot(os.path.join(out, f"fullscreen_{code}.png"))
        if not check(inside, f"Alt+{code}: no fullscreen, or the game did not follow: page {page.page()}, "
                             f"game {page.dump()}"):
            return
        check((inside["width"], inside["height"]) != (before["width"], before["height"]),
              f"Alt+{code}: fullscreen kept the window's size {before}, so the size check proves nothing")
        page.browser.press("Enter", code, 13, ALT)
        after = page.settled(False)
        check(after and (after["width"], after["height"]) == (before["width"], before["height"]),
              f"Alt+{code} again: not back to {before}: page {page.page()}, game {page.dump()}")
    finally:
        page.close()


def the_browser_leaving_fullscreen_is_heard(site):
    """Fullscreen left by the browser (its Escape; here the page's own call)
    reaches the game as well."""
    page = Page(site)
    try:
        page.browser.press("Enter", "Enter", 13, ALT)
        if check(page.settled(True), "Alt+Enter: no fullscreen"):
            page.browser.evaluate("document.exitFullscreen()")
            check(page.settled(False), f"left by the browser, the game still thinks {page.dump()}")
    finally:
        page.close()


# key, code, key code, modifiers: none of these is the page's fullscreen key
# (F11 is left to the browser, whose own fullscreen is not the page's)
NOT_FULLSCREEN = [
    ("F11", "F11", 122, 0),
    ("Enter", "Enter", 13, 0),
    ("Enter", "Enter", 13, CTRL),
    ("Enter", "Enter", 13, SHIFT),
    ("F", "KeyF", 70, ALT),
]


def other_keys_leave_the_page_as_it_is(site, out):
    page = Page(site)
    try:
        for key, code, key_code, modifiers in NOT_FULLSCREEN:
            page.browser.press(key, code, key_code, modifiers)
            # The page's handler acts inside the press, so a short wait is
            # plenty for a fullscreen that should not come.
            time.sleep(0.5)
            check(not page.page()["fullscreen"], f"{code} with modifiers {modifiers} made the page fullscreen")
            if page.page()["fullscreen"]:
                page.browser.evaluate("document.exitFullscreen()")
                page.settled(False)
        page.browser.screenshot(os.path.join(out, "other_keys.png"))
    finally:
        page.close()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for code in ("Enter", "NumpadEnter"):
        alt_enter_toggles(site, out, code)
    the_browser_leaving_fullscreen_is_heard(site)
    other_keys_leave_the_page_as_it_is(site, out)
    checklist.finish()


if __name__ == "__main__":
    main()
