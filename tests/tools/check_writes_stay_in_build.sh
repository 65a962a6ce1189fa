#!/bin/sh
# A test program started by hand from another folder (the checkout, say)
# writes its pictures beside itself in the build folder, not where it was
# started: run one test that keeps a picture from an empty folder, which
# must stay empty, and find the picture beside the program.
set -eu
program="$1"
filter="$2"
picture="$3"
outside="$4"
rm -rf "$outside"
mkdir -p "$outside"
rm -f "$(dirname "$program")/$picture"
(cd "$outside" && "$program" --gtest_filter="$filter" >/dev/null)
left=$(find "$outside" -mindepth 1 | head -5)
if [ -n "$left" ]; then
  echo "the program wrote where it was started: $left"
  exit 1
fi
if [ ! -s "$(dirname "$program")/$picture" ]; then
  echo "no picture $picture beside $program"
  exit 1
fi
