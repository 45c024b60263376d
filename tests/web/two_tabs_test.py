#!/usr/bin/python3
"""Two tabs of the game at once never lose a result. The first tab keeps the
progress and turns the sound off. A second tab opened beside it shows the
sound off but says "Progress is not being saved", and what it changes (the
sound on again) stays its own: reloaded, the first tab still has the sound
off, and the second, reloaded while the first is open, is still read-only.
Once the first tab is closed, the second one's reload keeps the progress:
it reads what the first saved, and what it changes now is kept."""
import time

from game_page import GamePage, Pointer, check, nodes_with_text, open_main_menu, run, set_sound

NOT_SAVED = "Progress is not being saved"


def main_menu(page, saving, sound):
    """The main menu once at rest, checked to say whether progress is saved
    and to have the sound on or off."""
    d = open_main_menu(page, Pointer(page, "mouse"))
    said = bool(nodes_with_text(d, NOT_SAVED))
    check(said != saving, f"{page.out}: the main menu {'says' if said else 'does not say'} \"{NOT_SAVED}\"")
    check(d["settings"]["sound"] == sound, f"{page.out}: the sound is {'on' if d['settings']['sound'] else 'off'}")
    return d


def test(site, helper, out):
    with GamePage(site, f"{out}/first") as first:
        main_menu(first, saving=True, sound=True)
        set_sound(first, Pointer(first, "mouse"), on=False)
        time.sleep(1)

        second = first.open_tab("second")
        main_menu(second, saving=False, sound=False)
        second.screenshot("read_only")
        set_sound(second, Pointer(second, "mouse"), on=True)
        time.sleep(1)

        first.bring_to_front()
        first.reload()
        main_menu(first, saving=True, sound=False)
        second.bring_to_front()
        second.reload()
        main_menu(second, saving=False, sound=False)

        first.close_tab()
        second.reload()
        main_menu(second, saving=True, sound=False)
        second.screenshot("saving_after_the_first_closed")
        set_sound(second, Pointer(second, "mouse"), on=True)
        time.sleep(1)
        second.reload()
        main_menu(second, saving=True, sound=True)
        second.close()
    print("two tabs: one saving at a time; the first tab's setting kept, and the second's once it saved")


if __name__ == "__main__":
    run(test)
