#!/usr/bin/python3
"""Level 1 by the mouse, the way a player first meets the page: the splash,
the main menu, the level select and the level to its victory overlay by the
browser's own mouse events; the result in the store; the page reloaded, and
the level select showing level 1's stars and level 2 open."""
import time

from game_page import (GamePage, Pointer, check, level_select_shown, level_stars, open_main_menu, play_level_one, run,
                       unlocked)

# The page sends a result to IndexedDB as soon as the store has it; a
# second, and a second of frames however slow the machine, is what a player
# may wait before the page goes away.
SAVED_AFTER_SECONDS = 1.0
SAVED_AFTER_FRAMES = 60


def test(site, helper, out):
    with GamePage(site, out) as page:
        mouse = Pointer(page, "mouse")
        d = play_level_one(page, mouse, helper)
        check(d["state"]["CountMoves"] == d["play"]["moveCount"], f"the overlay counts {d['state']['CountMoves']} moves")
        d = page.wait_dump("level 1's result in the store", lambda d: not d["storePending"] and
                           d["store"].get("LevelNo1") == 3 and d["store"].get("UnlockLevel2") is True)
        check(d["store"].get("ThreeStarLevelNo1") is True, f"the store holds {d['store']}")
        check(d["store"].get("UnlockLevel3") is not True, "level 3 unlocked by level 1")
        written = d
        time.sleep(SAVED_AFTER_SECONDS)
        page.wait_dump("a second of frames after the result",
                       lambda d: d["frame"] >= written["frame"] + SAVED_AFTER_FRAMES)

        page.reload()
        d = open_main_menu(page, mouse)
        check(d["store"].get("LevelNo1") == 3, f"after the reload the store holds {d['store']}")
        mouse.tap_node(d, "playButton")
        d = level_select_shown(page)
        page.screenshot("level_select_after_reload")
        check(unlocked(d, 2), "level 2 is still locked after the reload")
        check(not unlocked(d, 3), "level 3 is open after the reload")
        check(level_stars(d, 1) == 3, f"level 1 shows {level_stars(d, 1)} stars after the reload")


if __name__ == "__main__":
    run(test)
