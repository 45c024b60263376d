#!/bin/bash
# Takes the README's screenshots again with tools/screenshots.sh and compares
# each byte for byte with the one in docs/screenshots: the tool still plays
# the game through content.json, and the README still shows the game as it is.
# usage: check_screenshots.sh TRELLIMAR_BINARY
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$root/tools/screenshots.sh" 1024x768 "$tmp" "$1" >/dev/null
status=0
for shot in "$root"/docs/screenshots/*.png; do
  name=$(basename "$shot")
  if [ ! -f "$tmp/$name" ]; then
    echo "not taken: docs/screenshots/$name"; status=1
  elif ! cmp -s "$shot" "$tmp/$name"; then
    echo "differs from what tools/screenshots.sh takes: docs/screenshots/$name"; status=1
  fi
done
exit $status
