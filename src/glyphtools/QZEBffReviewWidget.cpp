/*
 * Builds a column of eight buttons whose enum values serve both as array index and as bit number
 * in the review state. The constructor creates and arranges them, enableActions() switches them by
 * mask, and two slots replace the undo and redo captions. No click is connected here; button()
 * hands the buttons out for that.
 */
#include "glyphtools/QZEBffReviewWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString formText(const char* text)
{
    return QCoreApplication::translate("QZEBffReviewSetup", text);
}

// The line has no parent until the column, which is already installed on the panel, takes it in.
QFrame* line(const char* name)
{
    auto* frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

QZEBffReviewWidget::QZEBffReviewWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBGraphicsEditorFunctionWidget(parent, flags)
{
    setObjectName(QStringLiteral("QZEBffReviewSetup"));
    setWindowTitle(formText("Review Changes"));
    resize(178, 429);
    // This list and the captions below must keep the order of the Button enum, as one index picks
    // the name, the caption and the bit. A swapped entry would put a caption on a button that
    // another bit enables.
    static const char* const names[ButtonCount] = {"m_previous_button", "m_next_button",     "m_undo_button",
                                                   "m_redo_button",     "m_revert_button",   "m_clear_button",
                                                   "m_revertall_button", "m_clearall_button"};
    // The macro only marks the strings for the translation tools, which cannot see them through
    // the variable passed to formText(); the translation itself happens in the loop.
    static const char* const texts[ButtonCount] = {
        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Previous"),        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Next"),
        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Undo"),            QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Redo"),
        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Revert to Saved"),
        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Clear Undo Stack"),
        QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Revert All"),      QT_TRANSLATE_NOOP("QZEBffReviewSetup", "Clear All")};
    for (int b = 0; b < ButtonCount; ++b) {
        buttons[b] = new QPushButton(formText(texts[b]), this);
        buttons[b]->setObjectName(QString::fromLatin1(names[b]));
    }
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setSpacing(4);
    column->setContentsMargins(6, 6, 6, 6);
    auto* walk = new QHBoxLayout;
    walk->setSpacing(2);
    walk->addWidget(buttons[Previous]);
    walk->addWidget(buttons[Next]);
    column->addLayout(walk);
    column->addWidget(line("line_2"));
    column->addWidget(buttons[Undo]);
    column->addWidget(buttons[Redo]);
    column->addWidget(line("line_3"));
    column->addWidget(buttons[Revert]);
    column->addWidget(buttons[Clear]);
    column->addWidget(line("line"));
    column->addWidget(buttons[RevertAll]);
    column->addWidget(buttons[ClearAll]);
    column->addStretch(1);
}

// Replaces the whole caption, so the caller has to pass the complete text and not just the name of
// the step.
void QZEBffReviewWidget::setUndoText(const QString& text)
{
    buttons[Undo]->setText(text);
}

void QZEBffReviewWidget::setRedoText(const QString& text)
{
    buttons[Redo]->setText(text);
}

void QZEBffReviewWidget::enableActions(int state)
{
    // Sets all eight buttons on each call, so the mask must be the full state and not a change to
    // it. State 5 (bits 0 and 2) enables Previous and Undo and disables the other six; 0 disables
    // all.
    for (int b = 0; b < ButtonCount; ++b)
        buttons[b]->setEnabled(state & (1 << b));
}
