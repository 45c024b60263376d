#!/usr/bin/python3
"""A page without Web Locks (an old browser, or the site served over plain
HTTP from another machine), or whose locks refuse it, cannot tell whether
another tab of the game writes, so it plays read-only: the main menu says
that progress is not being saved, and what it changes (the sound off) is
gone after a reload."""
from game_page import GamePage, Pointer, check, nodes_with_text, open_main_menu, run, set_sound

WARNING = "Progress is not being saved"
# Scripts run before the page's own, and what each leaves.
PAGES = [
    ("without_web_locks", "Object.defineProperty(Navigator.prototype, 'locks', {get: function() { return undefined; }});",
     "navigator.locks === undefined"),
    ("locks_refused",
     "LockManager.prototype.request = function() { return Promise.reject(new DOMException('no', 'SecurityError')); };",
     "navigator.locks.request.toString().includes('SecurityError')"),
]


def read_only_across_a_reload(page, name):
    mouse = Pointer(page, "mouse")
    d = open_main_menu(page, mouse)
    page.screenshot("main_menu")
    check(nodes_with_text(d, WARNING), f"{name}: the main menu does not say \"{WARNING}\"")
    set_sound(page, mouse, on=False)
    page.reload()
    d = open_main_menu(page, mouse)
    check(nodes_with_text(d, WARNING), f"{name}: after a reload the main menu does not say \"{WARNING}\"")
    check(d["settings"]["sound"], f"{name}: the sound setting was saved")


def test(site, helper, out):
    for name, script, left in PAGES:
        with GamePage(site, f"{out}/{name}", init_script=script) as page:
            check(page.browser.evaluate(left), f"{name}: the init script did not take")
            read_only_across_a_reload(page, name)


if __name__ == "__main__":
    run(test)
