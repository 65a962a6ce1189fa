// Combo box with an id of its user's choosing, re-emitting its activation and
// highlight with that id so that one receiver serves many boxes.
#pragma once

#include <QComboBox>

class QZEBIDComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit QZEBIDComboBox(QWidget* parent = nullptr);
    ~QZEBIDComboBox() override;

    int id = 0;

signals:
    void activated(int id, int index);
    void highlighted(int id, int index);

public slots:
    void emitExtendedActivatedSignal(int index);
    void emitExtendedHighlightedSignal(int index);
};
