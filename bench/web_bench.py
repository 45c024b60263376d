#!/usr/bin/python3
"""The browser build's figures; Debian's python3, for python3-websocket.

    bench/web_bench.py [SITE_DIR] [--runs N] [--seconds S]

SITE_DIR defaults to build-web/site (scripts/web.sh --build-only makes it).
Prints:

- what the browser downloads: every file the page fetched, its bytes and
  its size after gzip -9 (the server here sends it uncompressed);
- for each of N runs (default 3), each in a fresh headless Chromium with an
  empty cache, from a loopback server, at 1024 x 768 with SwiftShader: the
  time from the navigation's start (performance.timeOrigin) to the assets
  downloaded, the program started (the wasm compiled and the assets
  unpacked) and the splash's first frame drawn;
- then, in the same run, the frame cost for S seconds (default 5) on each
  of a few scenes (the splash, the main menu, level 1 still and with a piece
  dragged round the board by the mouse): the median and 99th percentile of
  the program's own work a drawn frame (its whole animation-frame call:
  input, logic steps and the draw's WebGL calls, timed by the program, which
  hands it to the page's Module.trellimarFrameDrawn; the page's clock steps
  by 0.1 ms), and of the interval between the page's animation frames
  (60 Hz is 16.7 ms; SwiftShader's own drawing, in Chromium's GPU process,
  shows only there).
"""
import argparse
import gzip
import math
import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "web"))
from browser import Browser, SiteServer  # noqa: E402

WIDTH, HEIGHT = 1024, 768
MARKS = ["trellimar-assets-loaded", "trellimar-runtime-ready", "trellimar-first-frame"]

# Wraps the page's frame callback; the page's own still runs.
COLLECT = """(() => {
  const b = window.trellimarBench = {work: [], ticks: []};
  const pageDrawn = Module.trellimarFrameDrawn;
  Module.trellimarFrameDrawn = ms => { b.work.push(ms); pageDrawn(ms); };
  const tick = t => { b.ticks.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})()"""
RESET = "trellimarBench.work = []; trellimarBench.ticks = []"


def percentile(values, fraction):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def downloaded(browser, site):
    """The site's files the page fetched, by the page's resource timing."""
    names = browser.evaluate("[location.href, ...performance.getEntriesByType('resource').map(e => e.name)]")
    files = []
    for url in names:
        path = urllib.parse.unquote(urllib.parse.urlparse(url).path).lstrip("/") or "index.html"
        if os.path.isfile(os.path.join(site, path)) and path not in files:
            files.append(path)
    return files


def print_sizes(site, files):
    print(f"{'file':<28} {'bytes':>12} {'gzip -9':>12}")
    total = packed = 0
    for name in files:
        data = open(os.path.join(site, name), "rb").read()
        size, small = len(data), len(gzip.compress(data, 9))
        total += size
        packed += small
        print(f"{name:<28} {size:>12,} {small:>12,}")
    print(f"{'all':<28} {total:>12,} {packed:>12,}")


def measure(browser, seconds, play=time.sleep):
    """The frames while play(seconds) runs."""
    browser.evaluate(RESET)
    play(seconds)
    work, ticks = browser.evaluate("[trellimarBench.work, trellimarBench.ticks]")
    intervals = [b - a for a, b in zip(ticks, ticks[1:])]
    return work, intervals


def print_frames(scene, work, intervals):
    if not work or not intervals:
        print(f"  {scene}: no frames drawn")
        return
    print(f"  {scene}: {len(work)} frames drawn; work median {percentile(work, 0.5):.2f} ms, "
          f"p99 {percentile(work, 0.99):.2f} ms; interval median {percentile(intervals, 0.5):.1f} ms, "
          f"p99 {percentile(intervals, 0.99):.1f} ms")


def key(browser, name, code, key_code, pause):
    browser.press(name, code, key_code)
    time.sleep(pause)


def main_menu(browser):
    """Past the entrance (Escape skips it, as on the desktop) to the main
    menu, where the bubbles drift."""
    key(browser, "Escape", "Escape", 27, 3)


def level_one(browser):
    """Return presses the button in the ring: PLAY, then the newest open
    level; the tray's pieces have settled a few seconds later."""
    key(browser, "Enter", "Enter", 13, 2.5)
    key(browser, "Enter", "Enter", 13, 4)


def drag_a_piece(browser):
    """The busiest frame of play: level 1's lowest tray piece (at 1024 x 768)
    carried round the board, a mouse move each 16 ms, its pixel tests
    meeting new places every frame; let go over the tray, it goes back."""
    def mouse(kind, x, y):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1, clickCount=1)

    def play(seconds):
        mouse("mousePressed", 950, 644)
        began = time.monotonic()
        while (elapsed := time.monotonic() - began) < seconds:
            turn = elapsed * 1.3
            mouse("mouseMoved", 510 + 230 * math.cos(turn), 420 + 200 * math.sin(turn * 1.7))
            time.sleep(0.016)
        mouse("mouseReleased", 950, 400)
        time.sleep(1)

    return play


def one_run(number, site, server, seconds):
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.open(server.url)
        browser.wait_for("performance.getEntriesByName('trellimar-first-frame').length > 0")
        marks = browser.evaluate("Object.fromEntries(performance.getEntriesByType('mark')"
                                 ".map(m => [m.name, m.startTime]))")
        print(f"run {number}: " + ", ".join(f"{name[10:]} {marks[name]:.0f} ms" for name in MARKS if name in marks))
        browser.evaluate(COLLECT)
        print_frames("splash", *measure(browser, seconds))
        main_menu(browser)
        print_frames("main menu", *measure(browser, seconds))
        level_one(browser)
        print_frames("level 1, still", *measure(browser, seconds))
        print_frames("level 1, a piece dragged", *measure(browser, seconds, drag_a_piece(browser)))
        return downloaded(browser, site)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser.add_argument("site", nargs="?", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"no site at {args.site}: build it with scripts/web.sh --build-only")
    server = SiteServer(args.site)
    try:
        print(f"{WIDTH} x {HEIGHT}, headless Chromium with SwiftShader, load average "
              + " ".join(f"{v:.1f}" for v in os.getloadavg()))
        files = []
        for run in range(1, args.runs + 1):
            files = one_run(run, args.site, server, args.seconds)
        print()
        print_sizes(args.site, files)
    finally:
        server.close()


if __name__ == "__main__":
    main()
