#!/usr/bin/python3
"""The page's test interface itself: which script lines it takes and which
it refuses (and why), its queue of events handed to the game one a frame,
and its dump's window being the canvas's drawing buffer."""
from game_page import GamePage, check, named_places, node_named, run

# A line the page does otherwise, or a malformed one, and a word its answer
# must hold so that the test's author knows where to look.
REFUSED = [
    ("wait 1", "real time"),
    ("resize 800x600", "page's size"),
    ("background", "hidden"),
    ("foreground", "hidden"),
    ("screenshot menu", "browser's own"),
    ("dump menu", "trellimarDump"),
    ("tap 10", "tap takes 2 numbers"),
    ("jump 1 2", 'unknown command "jump"'),
    ("key NoSuchKey", "is not a key"),
]
# Lines taken without a word; blank and comment lines do nothing at all.
QUIET = ["", "   ", "# the next line ends the entrance"]


def test(site, helper, out):
    with GamePage(site, out) as page:
        script = lambda line: page.browser.evaluate(f"Module.trellimarRun({line!r})")
        pending = lambda: page.browser.evaluate("Module.trellimarPending()")
        for line, said in REFUSED:
            answer = script(line)
            check(said in answer, f"{line!r} answered {answer!r}, which does not say {said!r}")
        for line in QUIET:
            check(script(line) == "", f"{line!r} answered {script(line)!r}")
        check(pending() == 0, f"{pending()} events queued by lines that queue none")

        d = page.wait_dump("the main menu", lambda d: d["scene"] == "MainScreen")
        canvas = page.browser.evaluate("[canvas.width, canvas.height]")
        check([d["window"]["width"], d["window"]["height"]] == canvas,
              f"the dump's window is {d['window']}, the canvas {canvas}")
        # A key during the entrance ends it on the desktop host.
        check(script("key Escape") == "", "key Escape refused")
        d = page.wait_screen_still("MainScreen", "playButton", named_places)
        page.screenshot("main_menu")
        box, area = node_named(d, "playButton")["box"], d["viewport"]
        x, y = area["x"] + box["x"] + box["w"] / 2, area["y"] + box["y"] + box["h"] / 2
        # A drag is a press, a move a frame and a release: still on their
        # way just after the line, all handed over a little later.
        check(script(f"drag {x - 40} {y} {x} {y} 0.5") == "", "drag refused")
        check(pending() > 20, f"only {pending()} events queued by a half-second drag")
        page.wait_dump("the drag played", lambda d: pending() == 0)
        d = page.wait_dump("the level select after the drag that began on play",
                           lambda d: d["scene"] == "LevelScreen")
        check(d["time"] > 0, f"the dump's time is {d['time']}")


if __name__ == "__main__":
    run(test)
