/*
 * Forwards the index-only activation and highlight signals of QComboBox as two-argument ones; id
 * is read at each emission, so a changed id counts from the next signal.
 */
#include "widgets/QZEBIDComboBox.h"

QZEBIDComboBox::QZEBIDComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, &QZEBIDComboBox::emitExtendedActivatedSignal);
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &QZEBIDComboBox::emitExtendedHighlightedSignal);
}

QZEBIDComboBox::~QZEBIDComboBox() = default;

void QZEBIDComboBox::emitExtendedActivatedSignal(int index)
{
    emit activated(id, index);
}

void QZEBIDComboBox::emitExtendedHighlightedSignal(int index)
{
    emit highlighted(id, index);
}
