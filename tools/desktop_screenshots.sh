#!/usr/bin/env bash
# Takes the README's desktop pictures, headless, as the desktop window shows
# the game: the main menu, the first help page (its keys and pad buttons)
# and a level at 16:9, a level paused on an ultrawide screen (bands beside
# the game), and a level on a portrait one (bands above and below).
#
#   tools/desktop_screenshots.sh OUT_DIR [TRELLIMAR_BINARY]
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 OUT_DIR [TRELLIMAR_BINARY]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
game=${2:-$root/build/trellimar}
[[ -x $game ]] || { echo "$0: no game program at $game (build it first)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MESA_GLES_VERSION_OVERRIDE=2.0

# name size extra-flags script
shoot() {
    local name=$1 size=$2 flags=$3 script=$4
    mkdir -p "$work/$name"
    # shellcheck disable=SC2086
    printf '%b' "$script" | "$game" --headless --host desktop --script - --size "$size" --out "$work/$name" \
        --data-dir "$work/$name/data" $flags >/dev/null
    mv "$work/$name/shot.png" "$out/$name.png"
}
shoot desktop_main_menu 1920x1080 "" 'wait 5\nscreenshot shot\n'
# The information button stands right of the menu panel's middle, 300
# design units at the window's height scale (1080 / 1536), 517 of the
# menu's 2732 up.
shoot desktop_help 1920x1080 "" 'wait 5\ntap 1170.94 204.38\nwait 0.6\nscreenshot shot\n'
shoot desktop_level 1920x1080 "--start-level 12" 'wait 3\nscreenshot shot\n'
shoot desktop_paused_ultrawide 2560x1080 "--start-level 20" 'wait 3\nkey P\nwait 1\nscreenshot shot\n'
shoot desktop_level_portrait 1080x1920 "--start-level 7" 'wait 3\nscreenshot shot\n'
