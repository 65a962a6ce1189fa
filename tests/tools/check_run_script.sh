#!/bin/sh
# The program that tools/run.sh starts must be where this build puts it: the
# script builds into build/release, so the path after "build/release/" is
# looked up in the build directory given.
set -eu
script="$1"
build="$2"
line=$(grep -E '^exec build/release/' "$script") || { echo "no exec line in $script"; exit 1; }
relative=$(printf '%s\n' "$line" | sed -E 's|^exec build/release/([^ ]+).*|\1|')
if [ ! -x "$build/$relative" ]; then
  echo "run.sh starts build/release/$relative, but the build puts no program at $build/$relative"
  exit 1
fi
