/*
 * Shows the show flags of the edited glyph as check boxes and reports changes to them. The boxes
 * hold the only copy of the word, which showFlags() puts together whenever it is asked. A user's
 * toggle is emitted directly by tellShowFlags, while setShowFlags first updates the boxes silently
 * and then emits once if the word differed.
 */
#include "glyphtools/QZEBffFrgCharSetupDockWidget.h"

#include "grapheditor/QZEBffCharacterItem.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

QZEBffFrgCharSetupDockWidget::QZEBffFrgCharSetupDockWidget(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QZEBGraphicsEditorDockWidgetBase(title, parent, flags)
{
    auto* form = new QWidget(this);
    setWidget(form);
    form->setObjectName(QStringLiteral("QZEBFrgCharSetup"));
    form->setWindowTitle(QCoreApplication::translate("QZEBFrgCharSetup", "Form"));
    form->resize(185, 396);
    auto* column = new QVBoxLayout(form);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setSpacing(2);
    column->setContentsMargins(6, 6, 6, 6);
    auto* group = new QGroupBox(QCoreApplication::translate("QZEBFrgCharSetup", "Show Flags"), form);
    group->setObjectName(QStringLiteral("m_showflags_groupbox"));
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(2);
    grid->setContentsMargins(6, 2, 6, 6);
    column->addWidget(group);
    column->addStretch(1);
    boxes = makeShowFlagBoxes(group, "QZEBFrgCharSetup", grid, nullptr);
    for (const ShowFlagBox& b : boxes)
        connect(b.box, &QCheckBox::toggled, this, &QZEBffFrgCharSetupDockWidget::tellShowFlags);
}

int QZEBffFrgCharSetupDockWidget::showFlags() const
{
    return showFlagWord(boxes);
}

bool QZEBffFrgCharSetupDockWidget::updateShowFlags(int word)
{
    // Stopping at an equal word also ends the loop that could arise if a listener sets the
    // announced word back here.
    if (word == showFlags())
        return false;
    // Boxes changed below still run tellShowFlags, but the blocked dock emits nothing, so no
    // partly updated word gets out.
    const bool wasBlocked = blockSignals(true);
    setShowFlagBoxes(boxes, word);
    blockSignals(wasBlocked);
    return true;
}

void QZEBffFrgCharSetupDockWidget::tellShowFlags()
{
    emit showFlagsChanged(showFlags());
}

void QZEBffFrgCharSetupDockWidget::setShowFlags(int flags)
{
    // The word is read again from the boxes, so listeners get what the dock shows.
    if (updateShowFlags(flags))
        emit showFlagsChanged(showFlags());
}

void QZEBffFrgCharSetupDockWidget::setShowFlags(QZEBffCharacterItem* item)
{
    // A null item counts as a word of 0.
    setShowFlags(item ? item->showFlags() : 0);
}
