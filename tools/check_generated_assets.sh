#!/bin/bash
# Regenerates every asset into a temporary folder and compares each file
# byte for byte with the committed one in assets/.
# usage: check_generated_assets.sh BIN_DIR ASSETS_DIR gen_a gen_b ...
set -euo pipefail
bin_dir=$1 assets=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bash "$(dirname "$0")/run_generators.sh" "$bin_dir" "$tmp" "$@"
status=0
count=0
while IFS= read -r -d '' file; do
  rel=${file#"$tmp"/}
  count=$((count + 1))
  if [ ! -f "$assets/$rel" ]; then
    echo "generated but not committed: assets/$rel"; status=1
  elif ! cmp -s "$file" "$assets/$rel"; then
    echo "differs from the generator's output: assets/$rel"; status=1
  fi
done < <(find "$tmp" -type f -print0)
echo "$count generated files checked"
exit $status
