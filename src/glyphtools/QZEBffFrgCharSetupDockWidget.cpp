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
    struct Spec {
        const char* name;
        const char* text;
        int row, column;
        bool checked;
        int writes, reads;
    };
    static const Spec specs[] = {
        {"m_image_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Image"), 0, 0, true, 0x60001, 0x1},
        {"m_fontbox_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Box"), 0, 1, true, 0x40A0, 0x4070},
        {"m_outline_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Outline"), 1, 0, false, 0x2, 0x2},
        {"m_adsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "hhea asc/dsc"), 1, 1, true, 0x300, 0x300},
        {"m_points_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Points"), 2, 0, false, 0x4, 0x4},
        {"m_typoadsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "typo asc/dsc"), 2, 1, false, 0xC00, 0xC00},
        {"m_numbers_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Indices"), 3, 0, false, 0x8, 0x8},
        {"m_winadsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "win asc/dsc"), 3, 1, false, 0x3000, 0x3000},
    };
    for (const Spec& s : specs) {
        auto* box = new QCheckBox(QCoreApplication::translate("QZEBFrgCharSetup", s.text), group);
        box->setObjectName(QString::fromLatin1(s.name));
        box->setChecked(s.checked);
        grid->addWidget(box, s.row, s.column);
        boxes.push_back({box, s.writes, s.reads});
        connect(box, &QCheckBox::toggled, this, &QZEBffFrgCharSetupDockWidget::tellShowFlags);
    }
}

int QZEBffFrgCharSetupDockWidget::showFlags() const
{
    int word = CellMode;
    for (const Box& b : boxes)
        if (b.box->isChecked())
            word |= b.writes;
    return word;
}

bool QZEBffFrgCharSetupDockWidget::updateShowFlags(int word)
{
    if (word == showFlags())
        return false;
    const bool wasBlocked = blockSignals(true);
    for (const Box& b : boxes)
        b.box->setChecked(word & b.reads);
    blockSignals(wasBlocked);
    return true;
}

void QZEBffFrgCharSetupDockWidget::tellShowFlags()
{
    emit showFlagsChanged(showFlags());
}

void QZEBffFrgCharSetupDockWidget::setShowFlags(int flags)
{
    if (updateShowFlags(flags))
        emit showFlagsChanged(showFlags());
}

void QZEBffFrgCharSetupDockWidget::setShowFlags(QZEBffCharacterItem* item)
{
    setShowFlags(item ? item->showFlags() : 0);
}
