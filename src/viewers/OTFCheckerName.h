// The "Name" page of the consistency checker: one 'name' record at a time,
// its string editable, checked against the OpenType naming guidelines for
// name IDs 2, 4, 5, 6 and 7. "Skip" moves on, "Check" accepts the shown
// record and moves on while records pass, "Apply" stores the edited string
// and moves on; stepping stops at the first record that fails, shown with
// its verdict and a beep.
#pragma once

#include "datatree/QZEBffXNode.h"
#include "ui_OTFCheckerName.h"
#include "viewers/OTFDisplay.h"

class QZEBffOTF;

class OTFCheckerName : public OTFDisplay, public Ui::OTFCheckerName
{
    Q_OBJECT

public:
    explicit OTFCheckerName(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFCheckerName() override;

    void checkCurrentName();
    QString nameStringOf(int platformID, int encodingID, int languageID, int nameID, bool* found = nullptr);

    int currentName() const { return m_currentName; }
    bool checkPassed() const { return m_checkPassed; }
    bool wrapArmed() const { return m_wrapArmed; }

public slots:
    void changeCheckCurrentName();
    void changeCheckNextName();
    void checkChangeCurrentName();
    void checkChangeNextName();
    void setCurrentName(int index);
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int index);
    void setTextChanged();
    void watchFormat();

private:
    int recordCount();
    // Whether the font's file may be changed (not opened read-only).
    bool writable();
    // Stores the edited string into the shown record.
    void storeEditedString();
    // The verdict of one name ID's rule; passed set for a record that fits.
    QString checkSubfamily(int platform, int language, const QString& text, bool* passed);
    QString checkFullName(int platform, int encoding, int language, int nameID, const QString& text, bool hasCff,
                          const QString& cffName, bool* passed);
    QString checkPostScriptName(int platform, int encoding, int language, const QString& text, bool hasCff,
                                const QString& cffName, bool* passed);

    int m_currentName = -1;
    QZEBffXNode m_mainNode;
    QZEBffXNode m_nameList;
    QZEBffXNode m_macStyle;
    QZEBffXNode m_fsSelection;
    QZEBffXNode m_usWeightClass;
    QZEBffXNode m_usWidthClass;
    QZEBffXNode m_italicAngle;
    bool m_checkPassed = true;
    bool m_wrapArmed = false;
};
