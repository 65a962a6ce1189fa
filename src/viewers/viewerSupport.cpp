/*
 * Fills the viewers' combo boxes from a font file, sounds their beep through a replaceable hook,
 * and moves control states to and from the settings. The hook is the only state kept here. The
 * fill and sync functions return at once on a null control. A file without a main node leaves the
 * bitmap table and strike boxes empty and disabled.
 */
#include "viewers/viewerSupport.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/displayHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// A function-local static is built on first use, so a hook can be set at any point of start-up.
ViewerBeepHook& beepHook()
{
    static ViewerBeepHook hook;
    return hook;
}

} // namespace

void FillEncodingCombo(QComboBox* combo, QZEBffFile* file, unsigned fontIndex, const QString& text, int fallback)
{
    if (!combo)
        return;
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        if (auto* font = dynamic_cast<QZEBffFont*>(file)) {
            // Entry 0 is encoding -1, so encoding i sits at combo index i + 1.
            combo->addItem(font->encodingName(fontIndex, -1));
            const int count = font->encodingCount(fontIndex);
            for (int i = 0; i < count; ++i)
                combo->addItem(font->encodingName(fontIndex, i));
        }
    }
    // With no font the box is empty, and a fallback of 0 is passed on as -1.
    selectComboItem(combo, text, fallback < combo->count() ? fallback : -1);
}

void FillBitmapTableCombo(QComboBox* combo, QWidget*, QZEBffFile* file, unsigned fontIndex)
{
    if (!combo)
        return;
    combo->clear();
    QZEBffOTFMainNode* main = file ? QZEBffOTF::mainNodeOf(file, int(fontIndex)) : nullptr;
    if (main && main->findNode("bloc") && main->findNode("bdat"))
        combo->addItem(QStringLiteral("bloc/bdat"));
    if (main && main->findNode("EBLC") && main->findNode("EBDT"))
        combo->addItem(QStringLiteral("EBLC/EBDT"));
    combo->setEnabled(combo->count() > 1);
}

void FillStrikeCombo(QComboBox* combo, QWidget*, QZEBffFile* file, unsigned fontIndex, int kind)
{
    if (!combo)
        return;
    combo->clear();
    QZEBffOTFMainNode* main = file ? QZEBffOTF::mainNodeOf(file, int(fontIndex)) : nullptr;
    QZEBffNode* table = main ? main->eblcNode(kind) : nullptr;
    auto* sizes = table ? qobject_cast<QZEBffList*>(table->findNode("bitmapSizeTable")) : nullptr;
    for (unsigned i = 0; sizes && i < sizes->count(); ++i) {
        // A strike that cannot be loaded still gets an entry, "null x null", so that the combo
        // index stays equal to the strike index.
        QString x = QStringLiteral("null"), y = QStringLiteral("null");
        if (sizes->selectElement(i)) {
            x = QZEBff::textAt(sizes, "ppemX");
            y = QZEBff::textAt(sizes, "ppemY");
        }
        combo->addItem(QStringLiteral("%1 x %2").arg(x, y));
    }
    combo->setEnabled(combo->count() > 1);
}

ViewerBeepHook setViewerBeepHook(ViewerBeepHook hook)
{
    ViewerBeepHook former = std::move(beepHook());
    beepHook() = std::move(hook);
    return former;
}

void viewerBeep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

void syncCheckBox(const QString& key, QAbstractButton* box, bool save)
{
    if (!box)
        return;
    if (save)
        QZEBSettings::setValue(key, box->isChecked());
    else
        box->setChecked(QZEBSettings::value(key, box->isChecked()).toBool());
}

// setValue clamps to the range of the box, so the range must be set before restoring: a saved 200
// becomes 99 in a box that runs from 0 to 99.
void syncSpinBox(const QString& key, QSpinBox* box, bool save)
{
    if (!box)
        return;
    if (save)
        QZEBSettings::setValue(key, box->value());
    else
        box->setValue(QZEBSettings::value(key, box->value()).toInt());
}
