#!/usr/bin/python3
"""Compiles a feature file into a copy of a font (feaLib, replacing its
layout tables) and shapes the same text with both fonts (hb-shape): exit
status 0 when the glyphs and positions agree, 1 with the first difference,
2 when feaLib refuses the file.

usage: same_kerning.py FONT FEATURES
"""
import os
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

font_path, fea_path = sys.argv[1], sys.argv[2]
font = TTFont(font_path)
for tag in ("GPOS", "GSUB", "GDEF"):
    if tag in font:
        del font[tag]
try:
    addOpenTypeFeatures(font, fea_path)
except Exception as error:
    print("feaLib: %s" % error)
    sys.exit(2)
with tempfile.TemporaryDirectory() as work:
    compiled = os.path.join(work, "compiled.otf")
    font.save(compiled)
    letters = "AVTWYLPFKXRJOCGQDUvwyoeacsdqgmnr.,-"
    text = " ".join(a + b for a in letters for b in letters)
    shaped = [subprocess.run(["hb-shape", path, text], capture_output=True, text=True, check=True).stdout
              for path in (font_path, compiled)]
if shaped[0] != shaped[1]:
    a, b = shaped[0].split("|"), shaped[1].split("|")
    first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    print("shaping differs at glyph %d: %s / %s" % (first, a[first:first + 3], b[first:first + 3]))
    sys.exit(1)
