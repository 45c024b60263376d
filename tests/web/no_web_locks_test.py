#!/usr/bin/python3
"""A page without Web Locks (an old browser, or the site served over plain
HTTP from another machine) cannot tell whether another tab of the game
writes, so it plays read-only: the main menu says that progress is not
being saved, and what it changes (the sound off) is gone after a reload."""
from game_page import GamePage, Pointer, check, nodes_with_text, open_main_menu, run, set_sound

WARNING = "Progress is not being saved"
# Run before the page's own scripts.
WITHOUT_WEB_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: function() { return undefined; }});"


def test(site, helper, out):
    with GamePage(site, out, init_script=WITHOUT_WEB_LOCKS) as page:
        check(page.browser.evaluate("navigator.locks === undefined"), "the init script left navigator.locks in place")
        mouse = Pointer(page, "mouse")
        d = open_main_menu(page, mouse)
        page.screenshot("main_menu")
        check(nodes_with_text(d, WARNING), f"the main menu does not say \"{WARNING}\"")
        set_sound(page, mouse, on=False)
        page.reload()
        d = open_main_menu(page, mouse)
        check(nodes_with_text(d, WARNING), f"after a reload the main menu does not say \"{WARNING}\"")
        check(d["settings"]["sound"], "the sound setting was saved without Web Locks")


if __name__ == "__main__":
    run(test)
