// The line a glyph tool posts after its "failed with error code" line when
// the tool glue said what it refused: the contour at fault or the limit met,
// so that the user can mend the glyph or the selection.
#pragma once

#include <QString>

struct GlueRefusal;

// The message for the refusal, naming the tool (its translated title); empty
// when the glue named no reason.
QString glueRefusalMessage(const QString& tool, const GlueRefusal& refusal);
