#!/bin/bash
# Takes the README's screenshots again with tools/screenshots.sh and
# tools/desktop_screenshots.sh and compares each byte for byte with the one
# in docs/screenshots and docs/desktop: the tools still play the game, and
# the README still shows the game as it is.
# usage: check_screenshots.sh TRELLIMAR_BINARY
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$root/tools/screenshots.sh" 1024x768 "$tmp/screenshots" "$1" >/dev/null
bash "$root/tools/desktop_screenshots.sh" "$tmp/desktop" "$1" >/dev/null
status=0
for shot in "$root"/docs/screenshots/*.png "$root"/docs/desktop/*.png; do
  name=$(basename "$(dirname "$shot")")/$(basename "$shot")
  if [ ! -f "$tmp/$name" ]; then
    echo "not taken: docs/$name"; status=1
  elif ! cmp -s "$shot" "$tmp/$name"; then
    echo "differs from what the tools take: docs/$name"; status=1
  fi
done
exit $status
