#!/usr/bin/python3
"""A result outlives its page: the sound turned off on the main menu and,
one second after the store had it, the page reloaded, or its tab closed and
the site opened again in a new tab. Each time the game that comes up is
saving and has the sound off."""
import time

from game_page import GamePage, Pointer, check, nodes_with_text, open_main_menu, run, set_sound


def reload(page):
    page.reload()
    return page


def reopen(page):
    page.close_tab()
    return page.open_tab("reopened")


# How the page goes away, and the page that then shows the game.
LEAVINGS = [("reloaded", reload), ("tab_closed", reopen)]


def test(site, helper, out):
    for name, leave in LEAVINGS:
        with GamePage(site, f"{out}/{name}") as page:
            set_sound(page, Pointer(page, "mouse"), on=False)
            time.sleep(1)
            shown = leave(page)
            d = open_main_menu(shown, Pointer(shown, "mouse"))
            shown.screenshot("back")
            check(not nodes_with_text(d, "Progress is not being saved"),
                  f"{name}: the main menu says progress is not being saved")
            check(not d["settings"]["sound"], f"{name}: the sound is on again")
            if shown is not page:
                shown.close()
        print(f"{name} a second after the sound was turned off: still off")


if __name__ == "__main__":
    run(test)
