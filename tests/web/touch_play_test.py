#!/usr/bin/python3
"""Level 1 by one finger: the menus and every drag as the browser's touch
events, which the page must take as the touch (and not also as the mouse
events a browser makes of an unclaimed touch, which would press twice)."""
from game_page import GamePage, Pointer, check, play_level_one, run


def test(site, helper, out):
    with GamePage(site, out) as page:
        finger = Pointer(page, "touch")
        page.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        d = play_level_one(page, finger, helper)
        moves = d["play"]["moveCount"]
        check(d["state"]["CountMoves"] == moves, f"the overlay counts {d['state']['CountMoves']} moves of {moves}")
        d = page.wait_dump("level 1's result in the store", lambda d: not d["storePending"] and "LevelNo1" in d["store"])
        check(d["store"]["LevelNo1"] == 3, f"level 1 earned {d['store']['LevelNo1']} stars by touch")
        check(d["store"].get("UnlockLevel2") is True, f"the store holds {d['store']}")


if __name__ == "__main__":
    run(test)
