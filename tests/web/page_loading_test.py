#!/usr/bin/python3
"""The page's loading view in headless Chromium (Debian's python3, for
python3-websocket):

    page_loading_test.py SITE_DIR OUT_DIR

- on a slow connection the view shows the title and a bar that grows with
  the assets' download, and it goes only once the game has drawn its first
  frame (the splash);
- each way loading can fail (no WebGL for the program, a file blocked or
  missing) shows its message in place of the bar, and the game never
  starts.

OUT_DIR receives a screenshot of each case as it ended."""
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web"))
from browser import Browser, SiteServer  # noqa: E402

# The tests' folder is the script's own, first on the path.
from game_page import WAIT_SECONDS, Checklist  # noqa: E402

# A failure shows within a second or two of the page's load; a page that
# shows none is failing already, and six of them should not take long.
FAILURE_SECONDS = 30
FIRST_FRAME = "performance.getEntriesByName('trellimar-first-frame').length > 0"
PROBLEM_SHOWN = "!document.getElementById('problem').hidden"
VIEW = """({
  shown: !document.getElementById('loading').hidden && !document.getElementById('loading').classList.contains('gone'),
  progress: +document.getElementById('bar').getAttribute('aria-valuenow'),
  status: document.getElementById('status').textContent,
  problem: document.getElementById('problem').hidden ? null : document.getElementById('problem-text').textContent,
  retry: !document.getElementById('retry').hidden,
  drawn: performance.getEntriesByName('trellimar-first-frame').length > 0
})"""

checklist = Checklist()
check = checklist.check


def slow_download_shows_progress_until_the_first_frame(site, out):
    server = SiteServer(site)
    browser = Browser(1024, 768)
    try:
        browser.call("Network.enable")
        # About 3 s for the assets: long enough to see the bar move.
        browser.call("Network.emulateNetworkConditions", offline=False, latency=20,
                     downloadThroughput=2_500_000, uploadThroughput=2_500_000)
        browser.call("Page.navigate", url=server.url)
        browser.wait_for("document.getElementById('problem') !== null", WAIT_SECONDS)
        seen = []
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            view = browser.evaluate(VIEW)
            if view["drawn"]:
                break
            seen.append(view)
            time.sleep(0.1)
        browser.screenshot(os.path.join(out, "slow_download_first_frame.png"))
        check(seen, "the page drew its first frame before the loading view could be seen")
        check(all(v["shown"] and v["problem"] is None for v in seen),
              f"the loading view was not shown all along before the first frame: {seen}")
        steps = [v["progress"] for v in seen]
        check(steps == sorted(steps), f"the bar went backwards: {steps}")
        check(any(0 < p < 100 for p in steps), f"the bar never stood part way: {steps}")
        check(any(v["status"].startswith("Loading ") and v["status"].endswith(" MB") for v in seen),
              f"the status never counted the download: {[v['status'] for v in seen]}")
        browser.wait_for(f"{FIRST_FRAME} && document.getElementById('loading').hidden", WAIT_SECONDS)
        dump = json.loads(browser.evaluate("Module.trellimarDump()"))
        check(dump["scene"] == "SplashScreen", f"the first screen after loading is {dump['scene']}")
    finally:
        browser.close()
        server.close()


def site_without(site, missing):
    """A copy of the site (its files linked) that lacks one file."""
    copy = tempfile.mkdtemp(prefix="trellimar-site-")
    site = os.path.abspath(site)
    for folder, _, files in os.walk(site):
        into = os.path.join(copy, os.path.relpath(folder, site))
        os.makedirs(into, exist_ok=True)
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, site) != missing:
                os.symlink(path, os.path.join(into, name))
    return copy


# name, Chromium's extra flags, URLs the browser blocks, the file the server
# lacks, words of the message, whether it offers to try again
FAILURES = [
    ("no_webgl", ["--disable-webgl"], [], None, "WebGL", False),
    ("assets_blocked", [], ["*trellimar.data"], None, "could not be loaded", True),
    ("assets_missing", [], [], "trellimar.data", "could not be loaded", True),
    ("module_blocked", [], ["*trellimar.wasm"], None, "could not be loaded", True),
    ("module_missing", [], [], "trellimar.wasm", "could not be loaded", True),
    ("program_blocked", [], ["*trellimar.js"], None, "could not be loaded", True),
]


def loading_fails(site, out, name, flags, blocked, missing, words, retry):
    served = site_without(site, missing) if missing else site
    server = SiteServer(served)
    browser = Browser(1024, 768, flags=flags)
    try:
        if blocked:
            browser.call("Network.enable")
            browser.call("Network.setBlockedURLs", urls=blocked)
        browser.open(server.url)
        try:
            browser.wait_for(PROBLEM_SHOWN, FAILURE_SECONDS)
        except RuntimeError:
            pass
        # Whatever would still arrive after the failure has had its chance.
        time.sleep(1)
        view = browser.evaluate(VIEW)
        browser.screenshot(os.path.join(out, f"fails_{name}.png"))
        if not check(view["problem"] is not None, f"{name}: no message: {view}"):
            return
        check(words in view["problem"], f"{name}: the message does not say '{words}': {view['problem']}")
        check(view["retry"] == retry, f"{name}: try again {'missing' if retry else 'offered'}")
        check(view["shown"] and not view["drawn"], f"{name}: the game went on drawing: {view}")
    finally:
        browser.close()
        server.close()
        if missing:
            shutil.rmtree(served)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    slow_download_shows_progress_until_the_first_frame(site, out)
    for case in FAILURES:
        loading_fails(site, out, *case)
    checklist.finish()


if __name__ == "__main__":
    main()
