/*
 * Builds a form that shows two glyph cells side by side under a centred title. setupUi creates the
 * layouts and widgets and stores their pointers in the public members; cell does the same work for
 * either side, with the suffix 1 or 2 on the object names. Texts come last from retranslateUi,
 * which can run again later because it only sets strings. Qt's parent chain from the form owns the
 * objects, so the member pointers are valid no longer than the form.
 */
#include "layoutviewer/Ui_OTFGSUBDisplay1.h"

#include "layoutviewer/formParts.h"

#include "glyphview/QZEBffCharWidget.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 6;
constexpr int kMargin = 9;
constexpr int kTitlePointSize = 18;

// One glyph cell with its scroll bar in a group box.
void cell(QWidget* form, const char* number, QGroupBox*& group, QVBoxLayout*& box, QHBoxLayout*& row,
          QZEBffCharWidget*& widget, QScrollBar*& bar)
{
    // A QByteArray makes the joins below legal, as two C strings cannot be added; with "1" the
    // group box is named m_charGroup1.
    const QByteArray n(number);
    group = new QGroupBox(form);
    group->setObjectName(QString::fromLatin1("m_charGroup" + n));
    box = new QVBoxLayout(group);
    box->setObjectName(QString::fromLatin1("vboxLayout" + n));
    box->setSpacing(kSpacing);
    box->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The row has no parent until addLayout puts it into box; its widgets already belong to group.
    row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1("hboxLayout" + n));
    row->setSpacing(kSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    widget = new QZEBffCharWidget(group, Qt::WindowFlags());
    widget->setObjectName(QString::fromLatin1("m_CharWidget" + n));
    QSizePolicy policy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // A new QSizePolicy has this flag off, so the widget's own setting is carried over before the
    // policy is replaced.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
    widget->setFrameShape(QFrame::StyledPanel);
    widget->setFrameShadow(QFrame::Raised);
    row->addWidget(widget);
    bar = new QScrollBar(Qt::Vertical, group);
    bar->setObjectName(QString::fromLatin1("m_scrollBar" + n));
    bar->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(bar);
    box->addLayout(row);
}

} // namespace

void Ui_OTFGSUBDisplay1::setupUi(QWidget* form)
{
    layoutform::frameForm(form, QStringLiteral("OTFGSUBDisplay1"), 600, 440);
    vboxLayout = new QVBoxLayout(form);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(kSpacing);
    vboxLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_title_label = new QLabel(form);
    m_title_label->setObjectName(QStringLiteral("m_title_label"));
    m_title_label->setFont(QFont(QStringLiteral("Sans Serif"), kTitlePointSize));
    m_title_label->setAlignment(Qt::AlignCenter);
    vboxLayout->addWidget(m_title_label);
    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(kSpacing);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    cell(form, "1", m_charGroup1, vboxLayout1, hboxLayout1, m_CharWidget1, m_scrollBar1);
    hboxLayout->addWidget(m_charGroup1);
    cell(form, "2", m_charGroup2, vboxLayout2, hboxLayout2, m_CharWidget2, m_scrollBar2);
    hboxLayout->addWidget(m_charGroup2);
    vboxLayout->addLayout(hboxLayout);
    retranslateUi(form);
    // Slots are matched by object name, so the children must be named before this call.
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGSUBDisplay1::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFGSUBDisplay1", text, nullptr); };
    form->setWindowTitle(tr("OTFGSUBDisplay1"));
    m_title_label->setText(tr("Single Substitution Lookup"));
    m_charGroup1->setTitle(tr("replace glyph"));
    m_charGroup2->setTitle(tr("with glyph"));
}
