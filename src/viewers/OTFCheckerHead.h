// The "Header" page of the consistency checker: values that the font keeps
// in more than one table (style bits and weight, vertical metrics, italic
// angle and caret slope) side by side, bound to the font, with one-button
// fixes that derive one from the other.
#pragma once

#include "viewers/OTFCheckerHeadForm.h"
#include "viewers/OTFDisplay.h"

#include <QPointer>

class QZEBffOTF;

class OTFCheckerHead : public OTFDisplay, public Ui::OTFCheckerHead
{
    Q_OBJECT

public:
    explicit OTFCheckerHead(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFCheckerHead() override;

    void bindEdits(bool bind);

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int index);
    void checkWS();
    void checkFM();
    void checkIT();

private:
    QPointer<QZEBffOTF> m_otf;
    unsigned m_fontIndex = 0;
};
