// Holders for the read forms of the layout tables and for the glyph lists
// derived from them, so that C++ owners release them in one place whatever
// path they leave by. Records the codec allocates use SfntRecord
// (sfnt_record.h); lists it fills in place into a caller's header use
// SfntFilledList (sfnt_filled_list.h).
#pragma once

#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_filled_list.h"
#include "sfnt/sfnt_record.h"

using BaseTableHolder = SfntRecord<BaseTable, freeBaseTable>;
using GdefTableHolder = SfntRecord<GdefTable, freeGdefTable>;

using GPOSLut1GIDValueListHolder = SfntRecord<GPOSLut1GIDValueList, GPOSLut1GIDValueListFree>;
using GPOSLut2PairListHolder = SfntRecord<GPOSLut2PairList, GPOSLut2PairListFree>;
using GPOSLut3ListHolder = SfntRecord<GPOSLut3List, GPOSLut3ListFree>;
using GPOSMarkArrayListHolder = SfntRecord<GPOSMarkArrayList, GPOSMarkArrayListFree>;
using GPOSBaseArrayListHolder = SfntRecord<GPOSBaseArrayList, GPOSBaseArrayListFree>;
using GPOSLigArrayListHolder = SfntRecord<GPOSLigArrayList, GPOSLigArrayListFree>;
using GSUBLut1GIDSUBListHolder = SfntRecord<GSUBLut1GIDSUBList, GSUBLut1GIDSUBListFree>;
using GSUBLut4LigatureListHolder = SfntRecord<GSUBLut4LigatureList, GSUBLut4LigatureListFree>;

using CoverageIndexListHolder = SfntFilledList<CoverageIndexList, CoverageIndexListFree>;
using GlyphClassListHolder =
    SfntFilledList<GlyphClassDefinitionLayoutIndexListList, GlyphClassDefinitionLayoutIndexListListFree>;
using Fmt2ContextRuleListHolder = SfntFilledList<Fmt2ContextRuleList, Fmt2ContextRuleListFree>;
using Fmt2ChainContextRuleListHolder = SfntFilledList<Fmt2ChainContextRuleList, Fmt2ChainContextRuleListFree>;
using Fmt3ChainContextHolder = SfntFilledList<Fmt3ChainContext, Fmt3ChainContextFree>;
