#!/bin/bash
# `cmake --install` into a temporary prefix, then the installed program as a
# player starts it: from some other directory, with its data in the XDG
# places, and still working after the whole prefix has moved elsewhere.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

# The layout a Linux desktop looks in.
for f in bin/trellimar share/applications/com.trellimar.game.desktop "share/trellimar/assets/fonts/Birdy Game.ttf" \
         share/trellimar/assets/trellimar_icon_256.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/trellimar" ] || fail "bin/trellimar is not executable"
[ ! -e "$prefix/share/trellimar/assets/.staged" ] || fail "the build's staging mark was installed"
png_size() {  # width x height from the PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/com.trellimar.game.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(png_size "$icon")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/com.trellimar.game.svg" ] || fail "no scalable icon"
[ ! -e "$prefix/share/trellimar/assets/icons" ] || fail "the theme icons were installed among the game's assets too"
desktop="$prefix/share/applications/com.trellimar.game.desktop"
grep -qx 'Exec=trellimar' "$desktop" || fail "the menu entry does not start trellimar"
grep -qx 'Icon=com.trellimar.game' "$desktop" || fail "the menu entry does not name the installed icon"
grep -qx 'Name=Trellimar' "$desktop" || fail "the menu entry is not called Trellimar"

# From a directory that has nothing of the game in it.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/home" "$work/out"
cd "$elsewhere"
game="$prefix/bin/trellimar"

version=$("$game" --version) || fail "--version failed"
[[ "$version" =~ ^trellimar\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
"$game" --help > "$work/help.txt" || fail "--help failed"
grep -q '^usage: trellimar' "$work/help.txt" || fail "--help printed no usage"
grep -q -- '--mute' "$work/help.txt" || fail "--help does not mention --mute"

# Bad sizes and flags: status 2, the reason and the usage on standard error, nothing started.
while read -r expected args; do
  status=0
  # shellcheck disable=SC2086
  "$game" $args > "$work/bad.out" 2> "$work/bad.err" || status=$?
  [ "$status" -eq 2 ] || fail "'$args' gave status $status, expected 2"
  grep -q -- "$expected" "$work/bad.err" || fail "'$args' did not say '$expected': $(cat "$work/bad.err")"
  grep -q '^usage: trellimar' "$work/bad.err" || fail "'$args' did not print the usage"
done <<'TABLE'
--size       --size
--size       --size 1024
--size       --size 0x0
--size       --size 159x600
--size       --size 800x8193
--size       --size 800x-600
--size       --size wide×tall
unknown      --sizes 800x600
TABLE

printf 'wait 2.5\ndump menu\nscreenshot menu\n' > "$work/script.txt"
run_headless() {  # the installed program, headless, on the little script
  "$1" --headless --script "$work/script.txt" --out "$work/out" > "$work/run.out" 2> "$work/run.err" ||
    { cat "$work/run.err"; fail "the headless run of $1 failed"; }
  [ -f "$work/out/menu.png" ] && [ -f "$work/out/menu.json" ] || fail "the headless run wrote no screenshot or dump"
  rm -f "$work/out/menu.png" "$work/out/menu.json"
}

HOME="$work/home" XDG_DATA_HOME="$work/xdg" run_headless "$game"
[ -f "$work/xdg/trellimar/progress.sqlite" ] || fail "progress is not in \$XDG_DATA_HOME/trellimar"
env -u XDG_DATA_HOME HOME="$work/home" bash -c "$(declare -f run_headless fail); work='$work'; run_headless '$game'"
[ -f "$work/home/.local/share/trellimar/progress.sqlite" ] || fail "progress is not in ~/.local/share/trellimar"
[ -z "$(ls -A "$elsewhere")" ] || fail "the program wrote into the directory it was started from: $(ls -A "$elsewhere")"

# The installed tree does not depend on where it was installed.
mv "$prefix" "$work/moved"
HOME="$work/home" XDG_DATA_HOME="$work/xdg" run_headless "$work/moved/bin/trellimar"
echo "install test passed"
