/*
 * Shows and edits two settings of the background glyph: a word of show flags and a position mode
 * from 0 to 4. The check boxes and radio buttons are the only store, and both values are read back
 * from them on demand. A click runs a tell slot, which emits the value now shown. A value set from
 * code goes through an update method that fills the form silently, after which the set slot emits
 * once.
 */
#include "glyphtools/QZEBBkgCharSetupDockWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

QZEBBkgCharSetupDockWidget::QZEBBkgCharSetupDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    auto* form = new QWidget(this);
    setWidget(form);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    const char* context = "QZEBBkgCharSetup";
    form->setObjectName(QStringLiteral("QZEBBkgCharSetup"));
    form->setWindowTitle(QCoreApplication::translate(context, "Form"));
    form->resize(251, 552);
    auto* column = new QVBoxLayout(form);
    column->setObjectName(QStringLiteral("vboxLayout"));
    auto* flagsBox = new QGroupBox(QCoreApplication::translate(context, "Show Flags"), form);
    flagsBox->setObjectName(QStringLiteral("m_showflags_groupbox"));
    flagsBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* flagsColumn = new QVBoxLayout(flagsBox);
    flagsColumn->setSpacing(2);
    flagsColumn->setContentsMargins(6, 0, 6, 6);
    boxes = makeShowFlagBoxes(flagsBox, context, nullptr, flagsColumn);
    auto* positionBox = new QGroupBox(QCoreApplication::translate(context, "Position"), form);
    positionBox->setObjectName(QStringLiteral("m_position_groupbox"));
    auto* positionColumn = new QVBoxLayout(positionBox);
    positionColumn->setSpacing(2);
    positionColumn->setContentsMargins(6, 0, 6, 7);
    static const char* const names[5] = {"m_lsb_radio", "m_rsb_radio", "m_xmin_radio", "m_xmax_radio",
                                         "m_xcenter_radio"};
    static const char* const texts[5] = {
        QT_TRANSLATE_NOOP("QZEBBkgCharSetup", "Match left side bearings."),
        QT_TRANSLATE_NOOP("QZEBBkgCharSetup", "Match right side bearings."),
        QT_TRANSLATE_NOOP("QZEBBkgCharSetup", "Match minimum x-values."),
        QT_TRANSLATE_NOOP("QZEBBkgCharSetup", "Match maximum x-values."),
        QT_TRANSLATE_NOOP("QZEBBkgCharSetup", "Match horizontal centers.")};
    // The loop index is the position mode, so names, texts and radios must keep the same order.
    for (int mode = 0; mode < 5; ++mode) {
        radios[mode] = new QRadioButton(QCoreApplication::translate(context, texts[mode]), positionBox);
        radios[mode]->setObjectName(QString::fromLatin1(names[mode]));
        positionColumn->addWidget(radios[mode]);
        connect(radios[mode], &QRadioButton::toggled, this, &QZEBBkgCharSetupDockWidget::tellPosition);
    }
    // This already runs tellPosition and through it position(), which reads radios 1 to 4. It
    // therefore has to follow the loop that creates them all.
    radios[0]->setChecked(true);
    column->addWidget(flagsBox);
    column->addWidget(positionBox);
    column->addStretch(1);
    for (const ShowFlagBox& b : boxes)
        connect(b.box, &QCheckBox::toggled, this, &QZEBBkgCharSetupDockWidget::tellShowflags);
}

bool QZEBBkgCharSetupDockWidget::updateShowflags(int word)
{
    if (word == showflags())
        return false;
    // Only the dock's own signals are blocked. The boxes still call tellShowflags, but what it
    // emits is dropped, so a word that switches three boxes does not announce three half-set
    // words.
    const bool wasBlocked = blockSignals(true);
    setShowFlagBoxes(boxes, word);
    blockSignals(wasBlocked);
    return true;
}

int QZEBBkgCharSetupDockWidget::position() const
{
    for (int mode = 1; mode < 5; ++mode)
        if (radios[mode]->isChecked())
            return mode;
    // Mode 0 is the fallback and is never tested itself.
    return 0;
}

bool QZEBBkgCharSetupDockWidget::updatePosition(int mode)
{
    if (mode == position())
        return false;
    const bool wasBlocked = blockSignals(true);
    // A mode outside 0 to 4 leaves the radios as they are. The result is still true, so
    // setPosition then announces the position that is really shown.
    if (mode >= 0 && mode < 5)
        radios[mode]->setChecked(true);
    blockSignals(wasBlocked);
    return true;
}

void QZEBBkgCharSetupDockWidget::tellShowflags()
{
    emit showflagsChanged(showflags());
}

void QZEBBkgCharSetupDockWidget::setShowflags(int flags)
{
    if (updateShowflags(flags))
        emit showflagsChanged(showflags());
}

void QZEBBkgCharSetupDockWidget::tellPosition(bool on)
{
    // Going from mode 1 to mode 3 toggles two radios, one off and one on. Reacting only to the one
    // switched on gives a single signal.
    if (on)
        emit positionChanged(position());
}

void QZEBBkgCharSetupDockWidget::setPosition(int mode)
{
    if (updatePosition(mode))
        emit positionChanged(position());
}
