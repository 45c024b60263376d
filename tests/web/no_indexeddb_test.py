#!/usr/bin/python3
"""A browser without IndexedDB (some private modes, some embedded views):
the game still starts and plays, and the main menu and the level select say
that progress is not being saved, as for a read-only folder on the desktop."""
from game_page import GamePage, Pointer, check, level_select_shown, nodes_with_text, open_main_menu, run

WARNING = "Progress is not being saved"
# Run before the page's own scripts.
WITHOUT_INDEXEDDB = "delete Window.prototype.indexedDB; delete window.indexedDB;"


def test(site, helper, out):
    with GamePage(site, out, init_script=WITHOUT_INDEXEDDB) as page:
        check(page.browser.evaluate("typeof indexedDB") == "undefined", "the init script left indexedDB in place")
        mouse = Pointer(page, "mouse")
        d = open_main_menu(page, mouse)
        page.screenshot("main_menu")
        check(nodes_with_text(d, WARNING), f"the main menu does not say \"{WARNING}\"")
        mouse.tap_node(d, "playButton")
        d = level_select_shown(page)
        page.screenshot("level_select")
        check(nodes_with_text(d, WARNING), f"the level select does not say \"{WARNING}\"")


if __name__ == "__main__":
    run(test)
