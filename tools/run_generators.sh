#!/bin/bash
# Runs each generator program into the output directory.
# usage: run_generators.sh BIN_DIR OUT_DIR gen_a gen_b ...
set -euo pipefail
bin_dir=$1 out_dir=$2
shift 2
mkdir -p "$out_dir"
for gen in "$@"; do
  exe=$(find "$bin_dir" -type f -name "$gen" -perm -u+x | head -1)
  [ -n "$exe" ] || { echo "generator $gen not built" >&2; exit 1; }
  "$exe" "$out_dir"
done
