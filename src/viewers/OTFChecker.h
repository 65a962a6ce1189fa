// The consistency checker window on one font of a file: the "Header" page
// with the values kept in more than one table and their fixes, and the
// "Name" page that steps through the 'name' records.
#pragma once

#include "ui_OTFChecker.h"
#include "viewers/OTFDisplay.h"

class QZEBffOTF;

class OTFChecker : public OTFDisplay, public Ui::OTFChecker
{
    Q_OBJECT

public:
    explicit OTFChecker(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFChecker() override;

    void syncSettings(bool save) override;

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int index);
};
