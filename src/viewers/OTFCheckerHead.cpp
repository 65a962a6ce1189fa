#include "viewers/OTFCheckerHead.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_base.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

namespace {

// fsSelection values the weight and style fix knows, with the weight class
// and the macStyle bits they stand for.
struct StyleRule {
    int fsSelection;
    int weight;
    int macStyle;
};
constexpr StyleRule styleRules[] = {
    {64, 400, 0}, // REGULAR
    {33, 700, 3}, // BOLD + ITALIC
    {32, 700, 1}, // BOLD
    {1, 400, 2},  // ITALIC
};

// Used for an ascender or units per em that reads 0.
constexpr int fallbackUnits = 2048;
constexpr double pi = 3.141592653589793;

const char* const fsSelectionPath = "OS2/Struct/fsSelection";
const char* const weightPath = "OS2/Struct/usWeightClass";
const char* const macStylePath = "head/Struct/macStyle";
const char* const ascenderPath = "hhea/Struct/ascender";
const char* const descenderPath = "hhea/Struct/descender";

} // namespace

OTFCheckerHead::OTFCheckerHead(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    QZEBDisplay::syncSettings(false);
    connect(m_wsCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkWS);
    connect(m_fmCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkFM);
    connect(m_itCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkIT);
    bindEdits(true);
}

OTFCheckerHead::~OTFCheckerHead() = default;

void OTFCheckerHead::setOTF(QZEBffOTF* file, uint fontIndex)
{
    m_otf = file;
    setFontIndex(int(fontIndex));
}

void OTFCheckerHead::setFontIndex(int index)
{
    m_fontIndex = unsigned(index);
    bindEdits(true);
}

void OTFCheckerHead::bindEdits(bool bind)
{
    QZEBff::deleteMediators(this);
    if (!bind || !m_otf)
        return;
    const std::pair<const char*, QLineEdit*> bindings[] = {
        {fsSelectionPath, m_fsSelectionEdit},
        {weightPath, m_usWeightClassEdit},
        {macStylePath, m_macStyleEdit},
        {ascenderPath, m_ascenderEdit},
        {descenderPath, m_descenderEdit},
        {"OS2/Struct/sTypoAscender", m_sTypoAscenderEdit},
        {"OS2/Struct/sTypoDescender", m_sTypoDescenderEdit},
        {"OS2/Struct/usWinAscent", m_usWinAscentEdit},
        {"OS2/Struct/usWinDescent", m_usWinDescentEdit},
        {"post/Header/italicAngle", m_post_italicAngle_edit},
        {"hhea/Struct/caretSlopeRise", m_hhea_caretSlopeRise_edit},
        {"hhea/Struct/caretSlopeRun", m_hhea_caretSlopeRun_edit},
        {"vhea/Struct/caretSlopeRise", m_vhea_caretSlopeRise_edit},
        {"vhea/Struct/caretSlopeRun", m_vhea_caretSlopeRun_edit},
    };
    for (const auto& [path, edit] : bindings) {
        const QByteArray full = QZEBffOTF::tablePathOf(path, m_otf, int(m_fontIndex));
        makeValueMediator(this, m_otf, full.constData(), edit);
    }
}

void OTFCheckerHead::checkWS()
{
    QZEBffOTFMainNode* main = m_otf ? QZEBffOTF::mainNodeOf(m_otf, int(m_fontIndex)) : nullptr;
    if (!main)
        return;
    const int fsSelection = QZEBff::integerAt(main, fsSelectionPath);
    int weight = QZEBff::integerAt(main, weightPath);
    int macStyle = QZEBff::integerAt(main, macStylePath);
    for (const StyleRule& rule : styleRules)
        if (fsSelection == rule.fsSelection && (weight != rule.weight || macStyle != rule.macStyle)) {
            weight = rule.weight;
            macStyle = rule.macStyle;
        }
    QZEBff::setIntegerAt(main, fsSelectionPath, fsSelection);
    QZEBff::setIntegerAt(main, weightPath, weight);
    QZEBff::setIntegerAt(main, macStylePath, macStyle);
}

void OTFCheckerHead::checkFM()
{
    QZEBffOTFMainNode* main = m_otf ? QZEBffOTF::mainNodeOf(m_otf, int(m_fontIndex)) : nullptr;
    if (!main)
        return;
    bool ascenderRead = false, descenderRead = false;
    const int ascender = QZEBff::integerAt(main, ascenderPath, &ascenderRead);
    const int descender = QZEBff::integerAt(main, descenderPath, &descenderRead);
    // Without the 'hhea' values there is nothing to copy: zeros of failed
    // reads would wipe the 'OS/2' metrics.
    if (!ascenderRead || !descenderRead) {
        postMessage(tr("[WARNING] The 'hhea' ascender and descender cannot be read: "
                       "the 'OS/2' font metrics are left as they are."),
                    true);
        return;
    }
    QZEBff::setIntegerAt(main, "OS2/Struct/sTypoAscender", ascender);
    QZEBff::setIntegerAt(main, "OS2/Struct/sTypoDescender", descender);
    QZEBff::setIntegerAt(main, "OS2/Struct/usWinAscent", std::abs(ascender));
    QZEBff::setIntegerAt(main, "OS2/Struct/usWinDescent", std::abs(descender));
}

void OTFCheckerHead::checkIT()
{
    QZEBffOTFMainNode* main = m_otf ? QZEBffOTF::mainNodeOf(m_otf, int(m_fontIndex)) : nullptr;
    if (!main)
        return;
    const double degrees = SfntFixedToDouble(QZEBff::integerAt(main, "post/Header/italicAngle"));
    const double a = -degrees * pi / 180;
    const double s = std::sin(a);
    const double c = std::cos(a);
    int rise = 0, run = 0;
    if (std::fabs(c) > std::fabs(s)) {
        rise = QZEBff::integerAt(main, ascenderPath);
        if (rise == 0)
            rise = fallbackUnits;
        if (c < 0)
            rise = -rise;
        run = int(std::floor(s / c * rise + 0.5));
        if (run == 0)
            rise = rise > 0 ? 1 : -1;
    } else {
        run = QZEBff::integerAt(main, "head/Struct/unitsPerEm");
        if (run == 0)
            run = fallbackUnits;
        if (s < 0)
            run = -run;
        rise = int(std::floor(c / s * run + 0.5));
        if (rise == 0)
            run = run > 0 ? 1 : -1;
    }
    QZEBff::setIntegerAt(main, "hhea/Struct/caretSlopeRise", rise);
    QZEBff::setIntegerAt(main, "hhea/Struct/caretSlopeRun", run);
}
