// The holder of each codec record that C++ code owns (see sfnt_record.h),
// named after the record with "Holder".
#pragma once

#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "sfnt/sfnt_ebdt.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_kern.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_name.h"
#include "sfnt/sfnt_os2.h"
#include "sfnt/sfnt_post.h"
#include "sfnt/sfnt_filled_list.h"
#include "sfnt/sfnt_record.h"
#include "sfnt/sfnt_ttc.h"

using SfntFontHolder = SfntRecord<SfntFont, SfntFree>;
using SfntHeadHolder = SfntRecord<SfntHead, SfntFreeHead>;
using SfntHheaHolder = SfntRecord<SfntHhea, SfntFreeHhea>;
using SfntVheaHolder = SfntRecord<SfntVhea, SfntFreeVhea>;
using SfntMaxpHolder = SfntRecord<SfntMaxp, SfntFreeMaxp>;
using SfntHmtxHolder = SfntRecord<SfntHmtxMetric, SfntFreeHmtx>;
using SfntVmtxHolder = SfntRecord<SfntVmtx, SfntFreeVmtx>;
using SfntVorgHolder = SfntRecord<SfntVorg, SfntFreeVorg>;
using SfntNameHolder = SfntRecord<SfntName, SfntFreeName>;
using SfntOs2Holder = SfntRecord<SfntOs2, SfntFreeOs2>;
using SfntPostHolder = SfntRecord<SfntPost, SfntFreePost>;
using SfntKernHolder = SfntRecord<SfntKern, SfntFreeKern>;
using SfntCvtHolder = SfntRecord<SfntCvt, SfntFreeCvt>;
using SfntGaspHolder = SfntRecord<SfntGasp, SfntFreeGasp>;
using SfntCmapHolder = SfntRecord<SfntCmap, SfntFreeCmap>;
using SfntCmapRawHolder = SfntRecord<SfntCmapRaw, SfntCmapFreeRaw>;
using SfntEblcHolder = SfntRecord<SfntEblc, SfntFreeEblc>;
using SfntEblcTableHolder = SfntRecord<EblcTable, freeEblcTable>;
using SfntEbdtHolder = SfntRecord<SfntEbdt, SfntFreeEbdt>;
using SfntGdefHolder = SfntRecord<SfntGdef, SfntFreeGdef>;
using SfntGsubHolder = SfntRecord<SfntLayout, SfntFreeGsub>;
using SfntGposHolder = SfntRecord<SfntLayout, SfntFreeGpos>;
using SfntBaseHolder = SfntRecord<SfntBase, SfntFreeBase>;
using SfntGlyphHolder = SfntRecord<SfntGlyph, SfntFreeGlyph>;
using SfntLocaHolder = SfntRecord<SfntLoca, SfntFreeLoca>;
// A glyph or loca record decoded into its owner's storage (SfntInitGlyph,
// SfntInitLoca) and emptied with its clear routine.
using SfntGlyphValueHolder = SfntFilledList<SfntGlyph, SfntClearGlyph>;
using SfntLocaValueHolder = SfntFilledList<SfntLoca, SfntClearLoca>;
