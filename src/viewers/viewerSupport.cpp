#include "viewers/viewerSupport.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBffFile.h"
#include "glyphview/QZEBffFont.h"
#include "glyphview/displayHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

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
            combo->addItem(font->encodingName(fontIndex, -1));
            const int count = font->encodingCount(fontIndex);
            for (int i = 0; i < count; ++i)
                combo->addItem(font->encodingName(fontIndex, i));
        }
    }
    selectComboItem(combo, text, fallback < combo->count() ? fallback : -1);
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

void syncSpinBox(const QString& key, QSpinBox* box, bool save)
{
    if (!box)
        return;
    if (save)
        QZEBSettings::setValue(key, box->value());
    else
        box->setValue(QZEBSettings::value(key, box->value()).toInt());
}
