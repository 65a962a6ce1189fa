# Makes a small fixture font: a copy of a real font whose layout tables are
# replaced by those a feature file snippet compiles to.
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

source, snippet, target = sys.argv[1], sys.argv[2], sys.argv[3]
font = TTFont(source)
for tag in ("GSUB", "GPOS", "GDEF", "BASE"):
    if tag in font:
        del font[tag]
with open(snippet, encoding="utf-8") as stream:
    addOpenTypeFeaturesFromString(font, stream.read())
font.save(target)
