#!/usr/bin/env bash
# A fuzz process that a timeout or a kill ended leaves its scratch folder;
# the next process of the target removes it, and its own at exit:
#   scratch_orphans_test.sh REGRESS_PROGRAM INPUT
# Runs in $TMPDIR. Exit 0 when no scratch folder of the target is left.
set -eu
program=$1
input=$2
# Beyond the largest process id Linux hands out: that process never runs.
orphan="$TMPDIR/vorna-fuzz-sfnt-4194400"
mkdir -p "$orphan/deeper"
head -c 4096 /dev/zero > "$orphan/output"
"$program" "$input" > /dev/null
left=$(find "$TMPDIR" -maxdepth 1 -name 'vorna-fuzz-sfnt-*')
if [ -n "$left" ]; then
  echo "left behind: $left"
  exit 1
fi
