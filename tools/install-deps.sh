#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Packages already present are left alone; apt-get runs only when one is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache python3
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-5compat-dev libgl-dev
  libfreetype-dev libf2c2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-noto-core fonts-noto-cjk
  fonts-terminus-otb  # bitmap-only sfnt fonts for the embedded bitmap tests
  fonts-inter-variable  # a variable TrueType font for the 'fvar' and 'gvar' tests
  fonts-droid-fallback fonts-wqy-microhei  # TrueType CJK fonts (quadratic ideographs: one single font, one collection)
  python3-fonttools
  python3-pyclipper  # independent polygon clipper that the overlap-removal tests compare against
  fonts-texgyre fonts-linuxlibertine  # name-keyed CFF fonts (Standard and custom encodings) for the CFF writer tests
  fonts-freefont-otf  # a serif CFF font with arrows, Bengali and Devanagari for the contouring checks
  opentype-sanitizer libharfbuzz-bin  # independent readers of what the program writes (OTS, hb-shape)
  afdko afdko-bin python3-afdko  # the FDK's feature compiler (makeotf), a second reader of exported feature files
  xvfb xauth  # the main window screenshot test runs on a virtual X display
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
