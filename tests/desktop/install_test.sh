#!/bin/bash
# `cmake --install --strip` into a temporary prefix, then the installed tree as
# a desktop takes it (stripped program, menu entry, metainfo, icon theme,
# manual, licences, all valid and naming each other) and the installed program
# as a player starts it: from some other directory, with its data in the XDG
# places, and still working after the whole prefix has moved elsewhere.
# usage: install_test.sh BUILD_DIR   (a build with the default install folders)
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" --strip > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

# The layout a Linux desktop looks in.
assets="$prefix/share/trellimar/assets"
for f in bin/trellimar "share/trellimar/assets/fonts/Birdy Game.ttf" share/trellimar/assets/trellimar_icon_256.png \
         share/man/man6/trellimar.6 share/doc/trellimar/LICENSE share/trellimar/assets/fonts/OFL.txt; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/trellimar" ] || fail "bin/trellimar is not executable"
[ ! -e "$assets/.staged" ] || fail "the build's staging mark was installed"
[ ! -e "$assets/icons" ] || fail "the theme icons were installed among the game's assets too"

# Stripped: neither a symbol table nor debugging sections left.
sections=$(readelf -SW "$prefix/bin/trellimar") || fail "bin/trellimar is not an ELF program"
if grep -qE '\.symtab|\.debug_' <<< "$sections"; then
  fail "bin/trellimar is not stripped: $(grep -oE '\.symtab|\.debug_[a-z]+' <<< "$sections" | tr '\n' ' ')"
fi

# One menu entry; its name is the desktop id that the metainfo and the icons carry.
mapfile -t entries < <(find "$prefix/share/applications" -name '*.desktop')
[ ${#entries[@]} -eq 1 ] || fail "expected one menu entry, found: ${entries[*]:-none}"
desktop=${entries[0]}
id=$(basename "$desktop" .desktop)
[[ "$id" =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9_]*){2,}$ ]] || fail "the desktop id '$id' is not a reverse-DNS name"
desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || { cat "$work/desktop.log"; fail "the menu entry is not valid"; }
[ ! -s "$work/desktop.log" ] || { cat "$work/desktop.log"; fail "desktop-file-validate has remarks"; }
grep -qx 'Exec=trellimar' "$desktop" || fail "the menu entry does not start trellimar"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry does not name the installed icon $id"
grep -qx 'Name=Trellimar' "$desktop" || fail "the menu entry is not called Trellimar"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" > "$work/metainfo.log" 2>&1 ||
  { cat "$work/metainfo.log"; fail "appstreamcli does not accept the metainfo"; }
# The fields the rest of the tree must agree with, read as XML rather than as lines.
python3 - "$metainfo" > "$work/metainfo.txt" <<'PY' || fail "the metainfo cannot be read"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
launchable = root.find("launchable[@type='desktop-id']")
releases = root.findall("releases/release")
print(root.findtext("id"), launchable.text if launchable is not None else "-",
      releases[0].get("version") if releases else "-", root.findtext("project_license"))
PY
read -r meta_id meta_launchable meta_version meta_license < "$work/metainfo.txt"
[ "$meta_id" = "$id" ] || fail "the metainfo's id is $meta_id, the menu entry's $id"
[ "$meta_launchable" = "$id.desktop" ] || fail "the metainfo launches '$meta_launchable', not $id.desktop"
for licence in MIT OFL-1.1; do
  grep -qx -- "$licence" <<< "$(tr '() ' '\n\n\n' <<< "$meta_license")" ||
    fail "the metainfo's licence '$meta_license' does not name $licence"
done

png_size() {  # width x height from the PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(png_size "$icon")"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$svg" ] || fail "no scalable icon"
python3 - "$svg" <<'PY' || fail "the scalable icon is not a square SVG drawn in paths"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
_, _, w, h = (float(v) for v in root.get("viewBox").split())
assert w == h > 0, root.get("viewBox")
# A bitmap inside would blur when the icon is drawn large.
assert not list(root.iter("{http://www.w3.org/2000/svg}image")), "embedded bitmap"
PY

# The manual formats without a warning and covers every option --help lists.
man="$prefix/share/man/man6/trellimar.6"
groff -man -ww -z "$man" > "$work/man.log" 2>&1 || { cat "$work/man.log"; fail "the manual does not format"; }
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the manual formats with warnings"; }
"$prefix/bin/trellimar" --help > "$work/help.txt" || fail "--help failed"
sed 's/\\-/-/g' "$man" > "$work/man.txt"
for option in $(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || fail "the manual does not describe $option"
done
for section in 'EXIT STATUS' ENVIRONMENT FILES; do
  grep -q "^\.SH \"\?$section" "$man" || fail "the manual has no $section section"
done

# Our licence, and the font's own beside the font.
grep -q 'MIT License' "$prefix/share/doc/trellimar/LICENSE" || fail "LICENSE is not the MIT licence"
grep -q 'SIL Open Font License' "$prefix/share/doc/trellimar/LICENSE" || fail "LICENSE does not name the font's licence"
grep -q 'SIL OPEN FONT LICENSE Version 1.1' "$assets/fonts/OFL.txt" || fail "fonts/OFL.txt is not the OFL 1.1"

# From a directory that has nothing of the game in it.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/home" "$work/out"
cd "$elsewhere"
game="$prefix/bin/trellimar"

version=$("$game" --version) || fail "--version failed"
[[ "$version" =~ ^trellimar\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
[ "trellimar $meta_version" = "$version" ] || fail "the metainfo's newest release is $meta_version, the program's $version"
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
