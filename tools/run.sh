#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it with
# the font files given as arguments.
set -euo pipefail
# The files are named from where the script was called.
fonts=()
for f in "$@"; do
  fonts+=("$(realpath -m -- "$f")")
done
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORNA_TESTS=OFF -DVORNA_BENCH=OFF
cmake --build build/release --target tvlvorna
exec build/release/tvlvorna "${fonts[@]}"
