/*
 * Binds the line edits of one page to fields of one font and runs three fixes that bring related
 * fields into line. setOTF stores the file and hands over to setFontIndex, which rebinds the
 * edits, clears the last report and sets the buttons. Each check then takes the same path:
 * writableMain gives the node or stops the check, the source fields are read, the targets are
 * computed, and writeValue stores them one by one. The notes that writeValue gathers in m_changes
 * are shown by reportChanges, so that call has to come last.
 */
#include "viewers/OTFCheckerHead.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// fsSelection values the weight and style fix knows, with the weight class
// and the macStyle bits they stand for.
struct StyleRule {
    // Compared with the whole field, not used as a mask: 33 matches the second rule, while 97 (64
    // + 32 + 1) matches none.
    int fsSelection;
    int weight;
    int macStyle;
};
// The fsSelection values differ from row to row, so at most one rule applies. A value without a
// row leaves weight and macStyle as they were read.
constexpr StyleRule styleRules[] = {
    {64, 400, 0}, // REGULAR
    {33, 700, 3}, // BOLD + ITALIC
    {32, 700, 1}, // BOLD
    {1, 400, 2},  // ITALIC
};

// Used for an ascender or units per em that reads 0.
constexpr int fallbackUnits = 2048;
constexpr double pi = 3.141592653589793;

// The win metrics are unsigned 16-bit fields in 'OS/2', so checkFM caps its results here before
// writing them.
constexpr int largestWinMetric = 65535;

// "'OS/2' table : usWinDescent" for "OS2/Struct/usWinDescent", as the
// page's labels name the values.
QString valueCaption(const char* path)
{
    const QString text = QString::fromLatin1(path);
    QString table = text.section(QLatin1Char('/'), 0, 0);
    if (table == QLatin1String("OS2"))
        table = QStringLiteral("OS/2");
    return QStringLiteral("'%1' table : %2").arg(table, text.section(QLatin1Char('/'), -1));
}

} // namespace

// setupUi has to run first, as the connections and the added label need the widgets and
// vboxLayout. No file is set yet, so bindEdits binds nothing and enableChecks leaves the three
// buttons disabled.
OTFCheckerHead::OTFCheckerHead(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    QZEBDisplay::syncSettings(false);
    connect(m_wsCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkWS);
    connect(m_fmCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkFM);
    connect(m_itCheckButton, &QPushButton::clicked, this, &OTFCheckerHead::checkIT);
    // Below the groups: what the last check changed, so that a fix that
    // touched more than the eye follows is plain.
    m_changesLabel = new QLabel(this);
    m_changesLabel->setObjectName(QStringLiteral("m_changesLabel"));
    m_changesLabel->setWordWrap(true);
    m_changesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vboxLayout->addWidget(m_changesLabel);
    bindEdits(true);
    enableChecks();
}

OTFCheckerHead::~OTFCheckerHead() = default;

// The file is stored before setFontIndex runs, because bindEdits and enableChecks both read m_otf.
// A null file leaves the edits unbound and the buttons disabled.
void OTFCheckerHead::setOTF(QZEBffOTF* file, uint fontIndex)
{
    m_otf = file;
    setFontIndex(int(fontIndex));
}

// The bound paths contain the font index, so a new index needs new mediators. The report is
// cleared because it speaks of the font shown before.
void OTFCheckerHead::setFontIndex(int index)
{
    m_fontIndex = unsigned(index);
    bindEdits(true);
    m_changesLabel->clear();
    enableChecks();
}

void OTFCheckerHead::enableChecks()
{
    // A file opened read-only is never changed: its fixes are offered as
    // little as its fields are.
    const bool writable = m_otf && (m_otf->access() & QZEBffNode::AccessWrite);
    for (QPushButton* button : {m_wsCheckButton, m_fmCheckButton, m_itCheckButton})
        button->setEnabled(writable);
}

QZEBffNode* OTFCheckerHead::writableMain(const QString& check)
{
    // Cleared before any return, so that notes of an earlier check cannot slip into this one's
    // report.
    m_changes.clear();
    QZEBffOTFMainNode* main = m_otf ? QZEBffOTF::mainNodeOf(m_otf, int(m_fontIndex)) : nullptr;
    if (!main)
        return nullptr;
    // The checks are public slots and can be called while their buttons are disabled, so access is
    // tested again here.
    if (!(main->access() & QZEBffNode::AccessWrite)) {
        const QString why = tr("The file is opened read-only: nothing is changed.");
        m_changesLabel->setText(tr("%1: %2").arg(check, why));
        postMessage(tr("[NOTE] %1 check: %2").arg(check, why), true);
        return nullptr;
    }
    return main;
}

// A field that cannot be read is left alone, and so is one that already holds the value; neither
// gives a note.
void OTFCheckerHead::writeValue(QZEBffNode* main, const char* path, int value)
{
    bool read = false;
    const int old = QZEBff::integerAt(main, path, &read);
    if (!read || old == value)
        return;
    QZEBff::setIntegerAt(main, path, value);
    // Read back after the write, so the note tells what the font now holds rather than what was
    // asked for. A write that had no effect leaves now equal to old and is not reported.
    const int now = QZEBff::integerAt(main, path);
    if (now != old)
        m_changes << tr("%1 %2 -> %3").arg(valueCaption(path)).arg(old).arg(now);
}

void OTFCheckerHead::reportChanges(const QString& check)
{
    if (m_changes.isEmpty()) {
        m_changesLabel->setText(tr("%1: nothing changed.").arg(check));
        return;
    }
    m_changesLabel->setText(tr("%1 changed:").arg(check) + QLatin1Char('\n') + m_changes.join(QLatin1Char('\n')));
    postMessage(tr("[NOTE] %1 check changed %2.").arg(check, m_changes.join(QStringLiteral(", "))), true);
}

// Old mediators go first, so that rebinding does not leave two of them on one edit. With bind
// false the method stops there and the edits stay unbound.
void OTFCheckerHead::bindEdits(bool bind)
{
    QZEBff::deleteMediators(this);
    if (!bind || !m_otf)
        return;
    const std::pair<const char*, QLineEdit*> bindings[] = {
        {SfntPath::kOs2FsSelection, m_fsSelectionEdit},
        {SfntPath::kOs2WeightClass, m_usWeightClassEdit},
        {SfntPath::kHeadMacStyle, m_macStyleEdit},
        {SfntPath::kHheaAscender, m_ascenderEdit},
        {SfntPath::kHheaDescender, m_descenderEdit},
        {SfntPath::kOs2TypoAscender, m_sTypoAscenderEdit},
        {SfntPath::kOs2TypoDescender, m_sTypoDescenderEdit},
        {SfntPath::kOs2WinAscent, m_usWinAscentEdit},
        {SfntPath::kOs2WinDescent, m_usWinDescentEdit},
        {SfntPath::kPostItalicAngle, m_post_italicAngle_edit},
        {SfntPath::kHheaCaretSlopeRise, m_hhea_caretSlopeRise_edit},
        {SfntPath::kHheaCaretSlopeRun, m_hhea_caretSlopeRun_edit},
        {SfntPath::kVheaCaretSlopeRise, m_vhea_caretSlopeRise_edit},
        {SfntPath::kVheaCaretSlopeRun, m_vhea_caretSlopeRun_edit},
    };
    for (const auto& [path, edit] : bindings) {
        // Kept in a local because constData points into it and must stay valid during the call
        // below.
        const QByteArray full = QZEBffOTF::tablePathOf(path, m_otf, int(m_fontIndex));
        makeValueMediator(this, m_otf, full.constData(), edit);
    }
}

// fsSelection is the source, weight and macStyle follow it. With fsSelection 33, weight 400 and
// macStyle 0 the second rule applies, and 700 and 3 are written.
void OTFCheckerHead::checkWS()
{
    const QString check = m_styleGroupBox->title();
    QZEBffNode* main = writableMain(check);
    if (!main)
        return;
    const int fsSelection = QZEBff::integerAt(main, SfntPath::kOs2FsSelection);
    int weight = QZEBff::integerAt(main, SfntPath::kOs2WeightClass);
    int macStyle = QZEBff::integerAt(main, SfntPath::kHeadMacStyle);
    for (const StyleRule& rule : styleRules)
        if (fsSelection == rule.fsSelection && (weight != rule.weight || macStyle != rule.macStyle)) {
            weight = rule.weight;
            macStyle = rule.macStyle;
        }
    writeValue(main, SfntPath::kOs2FsSelection, fsSelection);
    writeValue(main, SfntPath::kOs2WeightClass, weight);
    writeValue(main, SfntPath::kHeadMacStyle, macStyle);
    reportChanges(check);
}

// Copies the 'hhea' values to the typo metrics and widens the win metrics to the 'head' box.
// Ascender 1900, descender -500, yMax 2100 and yMin -450 give typo 1900 and -500, winAscent 2100
// and winDescent 500.
void OTFCheckerHead::checkFM()
{
    const QString check = m_fontMetricsGroupBox->title();
    QZEBffNode* main = writableMain(check);
    if (!main)
        return;
    bool ascenderRead = false, descenderRead = false;
    const int ascender = QZEBff::integerAt(main, SfntPath::kHheaAscender, &ascenderRead);
    const int descender = QZEBff::integerAt(main, SfntPath::kHheaDescender, &descenderRead);
    // Without the 'hhea' values there is nothing to copy: zeros of failed
    // reads would wipe the 'OS/2' metrics.
    if (!ascenderRead || !descenderRead) {
        const QString why = tr("The 'hhea' ascender and descender cannot be read: "
                               "the 'OS/2' font metrics are left as they are.");
        m_changesLabel->setText(tr("%1: %2").arg(check, why));
        postMessage(tr("[WARNING] ") + why, true);
        return;
    }
    writeValue(main, SfntPath::kOs2TypoAscender, ascender);
    writeValue(main, SfntPath::kOs2TypoDescender, descender);
    // Renderers clip glyphs at the win metrics, so these never shrink below
    // the font's extent (the 'head' box) whatever 'hhea' says.
    bool topRead = false, bottomRead = false;
    const int yMax = QZEBff::integerAt(main, SfntPath::kHeadYMax, &topRead);
    const int yMin = QZEBff::integerAt(main, SfntPath::kHeadYMin, &bottomRead);
    // The win metrics count as positive distances, hence the absolute values here and -yMin below.
    // A box edge that cannot be read counts as 0 and leaves the 'hhea' value to decide.
    const int winAscent = std::max(std::abs(ascender), topRead ? yMax : 0);
    const int winDescent = std::max(std::abs(descender), bottomRead ? -yMin : 0);
    writeValue(main, SfntPath::kOs2WinAscent, std::min(winAscent, largestWinMetric));
    writeValue(main, SfntPath::kOs2WinDescent, std::min(winDescent, largestWinMetric));
    reportChanges(check);
}

// Turns the 'post' angle into a rise and run for the 'hhea' caret. An angle of -12 degrees with an
// ascender of 2000 gives rise 2000 and run 425, as tan 12 is about 0.2126.
void OTFCheckerHead::checkIT()
{
    const QString check = m_ItalicAngleGroupBox->title();
    QZEBffNode* main = writableMain(check);
    if (!main)
        return;
    bool angleRead = false;
    const int angle = QZEBff::integerAt(main, SfntPath::kPostItalicAngle, &angleRead);
    // Without the angle there is nothing to derive: reading it as 0 would
    // make an italic font's caret upright.
    if (!angleRead) {
        const QString why = tr("The 'post' italic angle cannot be read: the 'hhea' caret slope is left as it is.");
        m_changesLabel->setText(tr("%1: %2").arg(check, why));
        postMessage(tr("[WARNING] ") + why, true);
        return;
    }
    const double degrees = SfntFixedToDouble(angle);
    // 'post' counts a lean to the right as negative; the sign is turned so that such a font gets a
    // positive run.
    const double a = -degrees * pi / 180;
    const double s = std::sin(a);
    const double c = std::cos(a);
    int rise = 0, run = 0;
    // The larger component takes a font measure and the smaller is scaled from it. This keeps the
    // rounding error small and the divisor well away from zero.
    if (std::fabs(c) > std::fabs(s)) {
        rise = QZEBff::integerAt(main, SfntPath::kHheaAscender);
        if (rise == 0)
            rise = fallbackUnits;
        if (c < 0)
            rise = -rise;
        // Adding 0.5 before floor rounds to the nearest integer, for negative values too. A run of
        // 0 means an upright caret whatever the rise, so the pair is then reduced to 1 and 0, or
        // -1 and 0.
        run = int(std::floor(s / c * rise + 0.5));
        if (run == 0)
            rise = rise > 0 ? 1 : -1;
    } else {
        // From 45 degrees on the run is the fixed side: -60 degrees with 1000 units per em gives
        // run 1000 and rise 577. A rise of 0 reduces the run to 1 or -1.
        run = QZEBff::integerAt(main, SfntPath::kHeadUnitsPerEm);
        if (run == 0)
            run = fallbackUnits;
        if (s < 0)
            run = -run;
        rise = int(std::floor(c / s * run + 0.5));
        if (rise == 0)
            run = run > 0 ? 1 : -1;
    }
    // Just the 'hhea' pair is written; the 'vhea' caret fields on the page are shown and editable
    // but take no part in the fix.
    writeValue(main, SfntPath::kHheaCaretSlopeRise, rise);
    writeValue(main, SfntPath::kHheaCaretSlopeRun, run);
    reportChanges(check);
}
