# Makes a fixture font whose composite glyphs refer to each other in a
# cycle: Aacute uses Aring and Aring uses Aacute (hostile input).
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphComponent

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source, recalcBBoxes=False)
glyf = font["glyf"]
for name, other in (("Aacute", "Aring"), ("Aring", "Aacute")):
    glyph = glyf[name]
    component = GlyphComponent()
    component.glyphName = other
    component.x = component.y = 0
    component.flags = 0x4  # ROUND_XY_TO_GRID
    glyph.numberOfContours = -1
    glyph.components = [component]
    for attr in ("coordinates", "endPtsOfContours", "flags", "program"):
        if hasattr(glyph, attr):
            delattr(glyph, attr)
font.save(target)
