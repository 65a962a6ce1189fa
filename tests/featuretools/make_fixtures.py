# Makes the small fixture fonts of the snippet cases in one run: each a copy
# of a real font whose layout tables are replaced by those a feature file
# snippet compiles to, then changed by python statements where a snippet
# cannot say the shape (a TTFont named f).
# Arguments: the real font, then a JSON file listing the fixtures, each
# {"snippet": a feature file, "fixup": statements, "target": the font made}.
# A fixture that fails is named on the standard error with the reason, and
# the others are still made; exit status 1 then.
import io
import json
import sys
import traceback

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont

source, listing = sys.argv[1], sys.argv[2]
with open(source, "rb") as stream:
    data = stream.read()
with open(listing, encoding="utf-8") as stream:
    fixtures = json.load(stream)
failed = 0
for fixture in fixtures:
    try:
        f = TTFont(io.BytesIO(data))
        for tag in ("GSUB", "GPOS", "GDEF", "BASE"):
            if tag in f:
                del f[tag]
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
