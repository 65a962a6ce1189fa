# Makes the small fixture fonts of the snippet cases in one run: each a copy
# of a real font whose layout tables are replaced by those a feature file
# snippet compiles to, then changed by python statements where a snippet
# cannot say the shape (a TTFont named f). The copy keeps only the glyphs
# of the ASCII characters and the combining marks, and the ligatures fi and
# fl, which the snippets use, at the indices they have in the real font
# (the ASCII glyphs come first in it): the FDK's makeotf converts every
# glyph of a font it builds, which made it the longest step of each case.
# Arguments: the real font, then a JSON file listing the fixtures, each
# {"snippet": a feature file, "fixup": statements, "target": the font made}.
# A fixture that fails is named on the standard error with the reason, and
# the others are still made; exit status 1 then.
import io
import json
import sys
import traceback

from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

source, listing = sys.argv[1], sys.argv[2]
real = TTFont(source)
options = subset.Options()
options.glyph_names = True
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.name_legacy = True
options.notdef_outline = True
options.legacy_kern = True
options.hinting = True
options.passthrough_tables = True
options.drop_tables = []
# The fixtures get layout tables of their own: the real font's lead to no
# more glyphs.
for tag in ("GSUB", "GPOS", "GDEF", "BASE"):
    if tag in real:
        del real[tag]
kept = subset.Subsetter(options)
kept.populate(unicodes=list(range(0x20, 0x7F)) + list(range(0x300, 0x370)),
              glyphs=[".notdef", ".null", "nonmarkingreturn", "fi", "fl"])
order = real.getGlyphOrder()
kept.subset(real)
ascii = order[:order.index("asciitilde") + 1]
if real.getGlyphOrder()[:len(ascii)] != ascii:
    sys.exit("the glyphs of the ASCII characters moved in the fixtures' font")
compact = io.BytesIO()
real.save(compact)
data = compact.getvalue()
with open(listing, encoding="utf-8") as stream:
    fixtures = json.load(stream)
failed = 0
for fixture in fixtures:
    try:
        f = TTFont(io.BytesIO(data))
        with open(fixture["snippet"], encoding="utf-8") as stream:
            addOpenTypeFeaturesFromString(f, stream.read())
        if fixture.get("fixup"):
            # The fix-ups work on the compiled tables, as read from the file.
            compiled = io.BytesIO()
            f.save(compiled)
            compiled.seek(0)
            f = TTFont(compiled)
            exec(fixture["fixup"], {"f": f})
        f.save(fixture["target"])
    except Exception:
        failed += 1
        sys.stderr.write("%s:\n%s" % (fixture["target"], traceback.format_exc()))
sys.exit(1 if failed else 0)
