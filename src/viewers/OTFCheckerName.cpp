/*
 * Steps through the records of a font's 'name' table and judges each string by a rule chosen by
 * its name ID. setOTF binds the node handles and calls watchFormat, which selects a record through
 * setCurrentName; that fills the edit and runs checkCurrentName. The outcome stays in
 * m_checkPassed, which the stepping methods read to go on or stop. Edited text reaches the font
 * through storeEditedString alone. An m_currentName of -1 means that no record is selected, and it
 * is also set for a moment to force a reload.
 */
#include "viewers/OTFCheckerName.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/displayHelpers.h"
#include "sfnt/sfnt_name.h"
#include "tables/QZEBffNameRecordList.h"
#include "viewers/viewerSupport.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// Name IDs with a rule of their own.
enum NameId { Copyright = 0, Family = 1, Subfamily = 2, FullName = 4, Version = 5, PostScriptName = 6, Trademark = 7 };
// Tested as a mask in checkSubfamily, whereas the weight and width below are compared as whole
// values.
constexpr int regularBit = 64;
constexpr int regularWeight = 400;
constexpr int normalWidth = 5;
constexpr int postScriptNameLimit = 63;
// An empty line between the guideline, the details and the verdict in the text shown.
const QString blockBreak = QStringLiteral("\n\n");

// A handle without an owner gives 0, so a value that is not there counts as 0 in the checks
// instead of stopping them.
int integerOf(const QZEBffXNode& handle)
{
    return handle.owner() ? QZEBff::integerAt(handle.owner(), handle.path().constData()) : 0;
}

QString textOf(QZEBffXNode handle)
{
    return handle.text();
}

// Accepts codes 33 to 126 except the ten excluded characters. "Demo-Bold" passes, "Demo Bold"
// fails at the space (32), and an empty string fails as well.
bool isPostScriptCharacters(const QString& text)
{
    static const QString excluded = QStringLiteral("[](){}<>/%");
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch.unicode() < 33 || ch.unicode() > 126 || excluded.contains(ch))
            return false;
    return true;
}

} // namespace

// The widgets must exist before they are connected. Apply and Skip start disabled: the first waits
// for an edit, the second for a record that fails.
OTFCheckerName::OTFCheckerName(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    m_apply_button->setEnabled(false);
    m_skip_button->setEnabled(false);
    connect(m_name_scroll, &QScrollBar::valueChanged, this, &OTFCheckerName::setCurrentName);
    connect(m_apply_button, &QPushButton::pressed, this, &OTFCheckerName::changeCheckNextName);
    connect(m_check_button, &QPushButton::pressed, this, &OTFCheckerName::checkChangeCurrentName);
    connect(m_skip_button, &QPushButton::pressed, this, &OTFCheckerName::checkChangeNextName);
    connect(m_name_edit, &QTextEdit::textChanged, this, &OTFCheckerName::setTextChanged);
    // setOTF changes m_mainNode in place, so this one connection serves each font shown later.
    // qOverload picks the signal without arguments.
    connect(&m_mainNode, qOverload<>(&QZEBffXNode::formatChanged), this, &OTFCheckerName::watchFormat);
}

OTFCheckerName::~OTFCheckerName() = default;

// Without a file or main node the handles are empty, recordCount gives 0 and the page reports an
// empty table.
void OTFCheckerName::setOTF(QZEBffOTF* file, uint fontIndex)
{
    QZEBffOTFMainNode* main = file ? QZEBffOTF::mainNodeOf(file, int(fontIndex)) : nullptr;
    if (main)
        m_mainNode.setNode(main);
    else
        m_mainNode = QZEBffXNode();
    // The child handles are taken from m_mainNode, so it has to be set before them.
    m_nameList = m_mainNode.child("name/List");
    m_macStyle = m_mainNode.child(SfntPath::kHeadMacStyle);
    m_fsSelection = m_mainNode.child(SfntPath::kOs2FsSelection);
    m_usWeightClass = m_mainNode.child(SfntPath::kOs2WeightClass);
    m_usWidthClass = m_mainNode.child(SfntPath::kOs2WidthClass);
    m_italicAngle = m_mainNode.child(SfntPath::kPostItalicAngle);
    // Reset before watchFormat, which would otherwise keep the old font's index when the new table
    // is long enough.
    m_currentName = -1;
    m_name_edit->setReadOnly(!writable());
    watchFormat();
}

// Finds the file again through the owner of the name list. If there is none, setOTF gets null and
// empties the page.
void OTFCheckerName::setFontIndex(int index)
{
    QZEBffOTF* file = m_nameList.owner() ? QZEBffOTF::fontFileOf(m_nameList.owner()) : nullptr;
    setOTF(file, uint(index));
}

int OTFCheckerName::recordCount()
{
    QZEBffList* list = m_nameList.listNode();
    return list ? int(list->count()) : 0;
}

// Keeps the selected record if its index still exists and falls back to 0 otherwise: index 3 stays
// with five records but becomes 0 when two are left.
void OTFCheckerName::watchFormat()
{
    const int count = recordCount();
    resetIndexSlider(m_name_scroll, count);
    const int index = m_currentName != -1 && m_currentName < count ? m_currentName : 0;
    // setCurrentName loads nothing for an index that is already current; with -1 it has to read
    // the record again.
    m_currentName = -1;
    setCurrentName(index);
}

// Selects, shows and checks one record. An index out of range, as any is for an empty table,
// deselects and clears the edit; this counts as passed and does not beep.
void OTFCheckerName::setCurrentName(int i)
{
    const int count = recordCount();
    if (i >= 0 && i < count) {
        // For the same index the text stays as it is, so an edit in progress is judged again
        // rather than overwritten.
        if (i != m_currentName) {
            m_currentName = i;
            QZEBffList* list = m_nameList.listNode();
            const QString header = tr("(%1) [%2;%3;%4;%5] %6")
                                       .arg(i)
                                       .arg(textOf(m_nameList.child(i, "platformID")))
                                       .arg(textOf(m_nameList.child(i, "encodingID")))
                                       .arg(textOf(m_nameList.child(i, "languageID")))
                                       .arg(textOf(m_nameList.child(i, "nameID")))
                                       .arg(list && list->selectElement(unsigned(i)) ? QZEBff::nodeInformation(list)
                                                                                     : QStringLiteral("null"));
            m_name_label->setText(header);
            m_name_edit->setPlainText(textOf(m_nameList.child(i, "nameString")));
        }
        if (m_name_scroll->value() != i) {
            // The scroll bar follows quietly: its signal would only check
            // (and beep) a second time.
            const QSignalBlocker quiet(m_name_scroll);
            m_name_scroll->setValue(i);
        }
    } else {
        m_currentName = -1;
        m_name_label->setText(count > 0 ? tr("'name' table index %1 out of range 0 - %2.").arg(i).arg(count - 1)
                                        : tr("'name' table is empty"));
        m_name_edit->clear();
    }
    // Filling or clearing the edit can emit textChanged, which enables Apply through
    // setTextChanged. Switching it off afterwards makes an enabled button mean that the user has
    // typed.
    m_apply_button->setEnabled(false);
    checkCurrentName();
    if (!m_checkPassed)
        viewerBeep();
}

// The enabled state of Apply doubles as the mark of an edited text, which checkChangeCurrentName
// reads. With a read-only file it stays off.
void OTFCheckerName::setTextChanged()
{
    m_apply_button->setEnabled(writable());
}

// Asks the handle for its node on each call instead of keeping the answer, so a node that is gone
// counts as not writable.
bool OTFCheckerName::writable()
{
    QZEBffNode* main = m_mainNode.validate();
    return main && (main->access() & QZEBffNode::AccessWrite);
}

// Writes the edit's text to the selected record without judging it; the callers decide whether a
// check comes before or after.
void OTFCheckerName::storeEditedString()
{
    if (m_currentName == -1)
        return;
    // A file opened read-only is never changed; its records are still
    // shown and checked.
    if (!writable()) {
        if (m_name_edit->toPlainText() != textOf(m_nameList.child(m_currentName, "nameString")))
            postMessage(tr("[NOTE] The file is opened read-only: the edited name string is not stored."), true);
        return;
    }
    const QString text = m_name_edit->toPlainText();
    QZEBffList* list = m_nameList.listNode();
    // If the index can no longer be selected, nothing is written.
    if (!list || !list->selectElement(unsigned(m_currentName)))
        return;
    const QZEBffXNode field = m_nameList.child(m_currentName, "nameString");
    QZEBff::setTextAt(field.owner(), field.path().constData(), text);
}

// Stores the text and then reloads the record from the font, so that what is shown and judged is
// the string as stored. The index is saved first because the forced reload needs m_currentName at
// -1.
void OTFCheckerName::changeCheckCurrentName()
{
    storeEditedString();
    const int c = m_currentName;
    m_currentName = -1;
    setCurrentName(c);
}

// Apply stores the text even if it breaks a rule and moves on from there. This allows two records
// that must agree to be changed one after the other.
void OTFCheckerName::changeCheckNextName()
{
    if (m_currentName == -1)
        return;
    storeEditedString();
    checkChangeNextName();
}

// Runs forward until a record fails or the table ends. With three good records and the first
// selected, it shows 1 and 2, arms the wrap and returns; the next call starts over at 0.
void OTFCheckerName::checkChangeNextName()
{
    // Records are stepped through in a loop, not by each step calling the
    // next: a long table costs no stack, and a stop beeps once.
    for (;;) {
        const int count = recordCount();
        if (m_currentName != -1 && unsigned(m_currentName) < unsigned(count - 1)) {
            setCurrentName(m_currentName + 1);
        } else if (m_wrapArmed && count > 0) {
            // Disarmed before the restart, so that the run stops at the last record. Otherwise a
            // table in which all records pass would be circled without end.
            m_wrapArmed = false;
            setCurrentName(0);
        } else {
            // The end of the table is a stop of its own: the last record stays selected, and going
            // back to the first takes another call.
            m_wrapArmed = true;
            return;
        }
        // A record that fails stops the run; setCurrentName has beeped.
        if (!m_checkPassed)
            return;
    }
}

// Edited text is judged before it is stored, so a string that fails stays in the edit and does not
// reach the font. An unedited record that failed just beeps again; Skip is the way past it.
void OTFCheckerName::checkChangeCurrentName()
{
    const bool edited = m_apply_button->isEnabled();
    if (edited)
        checkCurrentName();
    if (!m_checkPassed) {
        viewerBeep();
        return;
    }
    if (edited) {
        // The stored string is read back and judged once more, as it may differ from what was
        // typed. The run goes on only if it passes too.
        changeCheckCurrentName();
        if (!m_checkPassed)
            return;
    }
    checkChangeNextName();
}

// Returns the first record whose four IDs all match. An empty result can mean a missing record or
// an empty string; callers that need the difference pass found.
QString OTFCheckerName::nameStringOf(int platformID, int encodingID, int languageID, int nameID, bool* found)
{
    if (found)
        *found = false;
    auto* list = qobject_cast<QZEBffNameRecordList*>(m_nameList.node());
    const auto* name = list ? static_cast<const SfntName*>(list->intern()) : nullptr;
    // Covers a missing list as well as one without records in memory; found is already false by
    // then.
    if (!name || !name->records)
        return QString();
    for (int i = 0; i < int(name->numberOfRecords); ++i) {
        const SfntNameRecord& r = name->records[i];
        if (r.platformId == uint16_t(platformID) && r.encodingId == uint16_t(encodingID) &&
            r.languageId == uint16_t(languageID) && r.nameId == uint16_t(nameID)) {
            if (found)
                *found = true;
            // Works on a copy of the handle, as moving m_nameList itself would turn the page's
            // list into a single field.
            QZEBffXNode field(m_nameList);
            field.moveToChild(i, "nameString");
            return field.text();
        }
    }
    return QString();
}

// Judges the text in the edit, not the stored string, so it can run before anything is written. It
// changes no record; the verdict goes to the label and the result to m_checkPassed.
void OTFCheckerName::checkCurrentName()
{
    // Having no selection passes, which keeps setCurrentName from beeping on an empty table.
    m_checkPassed = m_currentName == -1;
    QString verdict;
    if (m_currentName == -1) {
        verdict = tr("No name string selected.");
    } else {
        const QString text = m_name_edit->toPlainText();
        const bool hasCff = m_mainNode.child("CFF ").validate() != nullptr;
        QString cffName;
        auto* main = qobject_cast<QZEBffOTFMainNode*>(m_mainNode.validate());
        if (hasCff && main)
            cffName = main->cffFontName();
        // If the record cannot be selected these stay 0. Name ID 0 has no case below, so the
        // default accepts it.
        int platform = 0, encoding = 0, language = 0, nameID = 0;
        QZEBffList* list = m_nameList.listNode();
        if (list && list->selectElement(unsigned(m_currentName))) {
            platform = integerOf(m_nameList.child(m_currentName, "platformID"));
            encoding = integerOf(m_nameList.child(m_currentName, "encodingID"));
            language = integerOf(m_nameList.child(m_currentName, "languageID"));
            nameID = integerOf(m_nameList.child(m_currentName, "nameID"));
        }
        bool passed = false;
        switch (nameID) {
        case Subfamily:
            verdict = checkSubfamily(platform, language, text, &passed);
            break;
        case FullName:
            verdict = checkFullName(platform, encoding, language, nameID, text, hasCff, cffName, &passed);
            break;
        case Version: {
            // Anchored at the start only, so more text may follow the number: "Version 1.005;
            // beta" passes, while "Version 1" and "Ver 1.0" fail.
            static const QRegularExpression version(QStringLiteral("^(VERSION|version|Version) \\d{1,5}\\.\\d{1,5}"));
            passed = version.match(text).hasMatch();
            verdict = tr("Version string should begin with the syntax 'Version <number>.<number>' (upper case, lower "
                         "case, or mixed, with a space between \"Version\" and the number). The string must contain a "
                         "version number of the following form: one or more digits (0-9) of value less than 65,535, "
                         "followed by a period, followed by one or more digits of value less than 65,535. Any "
                         "character other than a digit will terminate the minor number. A character such as \";\" is "
                         "helpful to separate different pieces of version information.") +
                      blockBreak +
                      (passed ? tr("This version string seems to fit the OTF guidelines.")
                              : tr("This version string does not fit the OTF guidelines."));
            break;
        }
        case PostScriptName:
            verdict = checkPostScriptName(platform, encoding, language, text, hasCff, cffName, &passed);
            break;
        case Trademark: {
            const QString copyright = nameStringOf(platform, encoding, language, Copyright);
            passed = text != copyright;
            verdict = tr("Trademark is used to save any trademark notice/information for this font. Such information "
                         "should be based on legal advice. This is distinctly separate from the copyright.") +
                      blockBreak +
                      (passed ? tr("This Trademark string seems to fit the OTF guidelines.")
                              : tr("This Trademark string does not fit the OTF guidelines because it exactly matches "
                                   "the copyright notice in the name ID 0 string."));
            break;
        }
        default:
            passed = true;
            verdict = tr("No OTF guideline information available about this name string.");
            break;
        }
        m_checkPassed = passed;
    }
    m_check_label->setText(verdict);
    // Skip is needed only for a record that stopped the run; after a pass, Check moves on by
    // itself.
    m_skip_button->setEnabled(!m_checkPassed);
}

// Judges just the two English sets and passes the others unseen. The string and the settings must
// agree both ways: "Regular" on a bold font fails, and so does "Book" on a font whose settings are
// all regular.
QString OTFCheckerName::checkSubfamily(int platform, int language, const QString& text, bool* passed)
{
    if (!((platform == 3 && language == 1033) || (platform == 1 && language == 0))) {
        *passed = true;
        return tr("No OTF guideline information available about Font Subfamily names with Platform ID/Language ID "
                  "other than 3/1033 (Microsoft, English (American)) or 1/0 (Macintosh, English).");
    }
    QString verdict =
        tr("The Font Subfamily name distiguishes the font in a group with the same Font Family name (name ID 1). "
           "This is assumed to address style (italic, oblique) and weight (light, bold, black, etc.). A font with no "
           "particular differences in weight or style should have the string \"Regular\" stored in this position.") +
        blockBreak;
    verdict += tr("Current style/weight settings : fsSelection = %1, usWeightClass = %2, usWidthClass = %3, "
                  "italicAngle = %4, macStyle = %5.")
                   .arg(textOf(m_fsSelection), textOf(m_usWeightClass), textOf(m_usWidthClass), textOf(m_italicAngle),
                        textOf(m_macStyle)) +
               blockBreak;
    // All five values have to be regular. A weight of 500 alone makes the settings not regular,
    // and "Regular" is then the wrong string.
    const bool regularSettings = (integerOf(m_fsSelection) & regularBit) && integerOf(m_usWeightClass) == regularWeight &&
                                 integerOf(m_usWidthClass) == normalWidth && integerOf(m_italicAngle) == 0 &&
                                 integerOf(m_macStyle) == 0;
    // An exact comparison that respects case, so "regular" does not count as "Regular".
    const bool regularString = text == QLatin1String("Regular");
    *passed = regularSettings == regularString;
    return verdict + (*passed ? tr("This Font Subfamily name seems to fit the OTF guidelines.")
                              : tr("This Font Subfamily name does not fit the OTF guidlines."));
}

QString OTFCheckerName::checkFullName(int platform, int encoding, int language, int, const QString& text, bool hasCff,
                                      const QString& cffName, bool* passed)
{
    const QString family = nameStringOf(platform, encoding, language, Family);
    const QString subfamily = nameStringOf(platform, encoding, language, Subfamily);
    // The Microsoft CFF case comes first and so wins over "Regular". Elsewhere family "Demo" with
    // subfamily "Bold" expects "Demo Bold", and with "Regular" just "Demo".
    QString expected;
    if (platform == 3 && hasCff)
        expected = cffName;
    else if (subfamily == QLatin1String("Regular"))
        expected = family;
    else
        expected = family + QLatin1Char(' ') + subfamily;
    QString verdict =
        tr("The Full font name should be a combination of strings 1 and 2. - Exception 1: if the font is \"Regular\" "
           "as indicated in string 2, then use only the family name contained in string 1. - Exception 2: for "
           "Microsoft platform strings for CFF OpenType fonts the Full font name string must be identical to the "
           "PostScript FontName in the CFF Name INDEX.") +
        blockBreak;
    if (hasCff)
        verdict += tr("PostScript FontName of this CFF OpenType font is \"%1\".").arg(cffName);
    else
        verdict +=
            tr("Font Family name (ID 1 ) is \"%1\", Font Subfamily name (ID 2) is \"%2\".").arg(family, subfamily);
    verdict += blockBreak;
    *passed = text == expected;
    return verdict + (*passed ? tr("This Full font name string seems to fit the OTF guidelines.")
                              : tr("This Full font name string does not fit the OTF guidelines."));
}

// The tests run in a fixed order and the first that fails supplies the message. An empty result
// means that nothing has failed so far, so each failing branch has to set a text.
QString OTFCheckerName::checkPostScriptName(int platform, int encoding, int language, const QString& text, bool hasCff,
                                            const QString& cffName, bool* passed)
{
    const QString guideline =
        tr("The PostScript name string must be no longer than 63 characters, and restricted to the printable ASCII "
           "subset, codes 33 through 126, except for the 10 characters '[](){}<>/%'. OpenType fonts which include a "
           "name with name ID of 6 shall include identical names for the two (Platform;Encoding;Language) sets "
           "(1;0;0) (Macintosh;Roman;English) and (3;1;1033) (Microsoft;Unicode;English(American)) In CFF OpenType "
           "fonts, these two name strings must also be identical to the font name as stored in the CFF's Name "
           "INDEX.") +
        blockBreak;
    *passed = false;
    const bool mac = platform == 1 && encoding == 0 && language == 0;
    const bool microsoft = platform == 3 && encoding == 1 && language == 1033;
    QString result;
    bool found = false;
    // Exactly 63 characters still pass; 64 fail.
    if (text.size() > postScriptNameLimit) {
        result = tr("This PostScript name string does not fit the OTF guidelines because it's longer than 63 "
                    "characters.");
    } else if (!isPostScriptCharacters(text)) {
        result = tr("This PostScript name string does not fit the OTF guidelines because it's not restricted to the "
                    "permitted character subset.");
    } else if (mac) {
        // The counterpart is read from the font while text comes from the edit. Changing both
        // names therefore makes the first one fail here until the other is stored as well.
        const QString other = nameStringOf(3, 1, 1033, PostScriptName, &found);
        if (!found)
            result = tr("This Macintosh PostScript name string does not fit the OTF guidelines because the respective "
                        "Microsoft PostScript name string does not exist.");
        else if (text != other)
            result = tr("This Macintosh PostScript name string does not fit the OTF guidelines because it differs "
                        "from the respective Microsoft PostScript name string \"%1\".")
                         .arg(other);
    } else if (microsoft) {
        // The mirror of the branch above: each set looks for the other, so a font with only one of
        // the two fails whichever it has.
        const QString other = nameStringOf(1, 0, 0, PostScriptName, &found);
        if (!found)
            result = tr("This Microsoft PostScript name string does not fit the OTF guidelines because the respective "
                        "Macintosh PostScript name string does not exist.");
        else if (text != other)
            result = tr("This Microsoft PostScript name string does not fit the OTF guidelines because it differs "
                        "from the respective Macintosh PostScript name string \"%1\".")
                         .arg(other);
    } else {
        result = tr("This PostScript name string does not fit the OTF guidelines because it's none of the required "
                    "(Platform;Encoding;Language) sets.");
    }
    // Reached with an empty result only after the two sets agree, so the CFF name is the last
    // hurdle and does not hide an earlier message.
    if (result.isEmpty() && hasCff && text != cffName)
        result = tr("This PostScript name string does not fit the OTF guidelines because it differs from the CFF "
                    "PostScript FontName \"%1\".")
                     .arg(cffName);
    if (result.isEmpty()) {
        *passed = true;
        result = tr("This PostScript name string seems to fit the OTF guidelines.");
    }
    return guideline + result;
}
