// Enters the node classes of the substitution subtables and of the context
// subtables of both layout tables in the subtable list's element dispatch.
#pragma once

void registerLayoutSubstitutionAndContextNodes();
