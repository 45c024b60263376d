#!/usr/bin/python3
"""Debian's python3 (it has python3-websocket). Opens the built site in headless Chromium and saves what a player sees:
the splash as the page comes up, then the main menu.

    screenshots.py SITE_DIR OUT_DIR [WIDTHxHEIGHT]

Until the page has a test interface the screens are told apart by time:
the splash, then the main menu a few seconds after a click skips the
entrance, as the desktop lets a player do."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, SiteServer  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    site, out = sys.argv[1], sys.argv[2]
    width, height = map(int, (sys.argv[3] if len(sys.argv) == 4 else "1024x768").split("x"))
    os.makedirs(out, exist_ok=True)
    server = SiteServer(site)
    browser = Browser(width, height)
    try:
        opened = time.monotonic()
        browser.open(server.url)
        # The canvas has its drawing buffer once the program has started.
        browser.wait_for("document.getElementById('canvas').width > 300")
        print(f"program started after {time.monotonic() - opened:.1f} s; page",
              browser.evaluate("[innerWidth, innerHeight, devicePixelRatio]"), "canvas",
              browser.evaluate("[canvas.width, canvas.height]"))
        time.sleep(1)
        browser.screenshot(os.path.join(out, "web_splash.png"))
        browser.click(width / 2, height / 2)
        time.sleep(4)
        browser.screenshot(os.path.join(out, "web_main_menu.png"))
        for line in browser.console:
            print("console:", line)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
