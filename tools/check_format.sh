#!/bin/bash
# Fails, naming the files, when a C++ source is not as clang-format 14 (Debian
# 12's, the version the committed .clang-format is written for) lays it out.
# Fix with: tools/check_format.sh --fix
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
format=clang-format-14
command -v $format >/dev/null || { echo "$0: $format is not installed (scripts/install-deps.sh installs it)" >&2; exit 2; }
cd "$root"
mapfile -t files < <(find engine game services play screens tools tests bench android \
  -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  $format -i "${files[@]}"
  exit 0
fi
$format --dry-run --Werror "${files[@]}"
