// The "Header" page of the consistency checker: values that the font keeps
// in more than one table (style bits and weight, vertical metrics, italic
// angle and caret slope) side by side, bound to the font, with one-button
// fixes that derive one from the other.
#pragma once

#include "ui_OTFCheckerHead.h"
#include "viewers/OTFDisplay.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QZEBffNode;
class QZEBffOTF;

class OTFCheckerHead : public OTFDisplay, public Ui::OTFCheckerHead
{
    Q_OBJECT

public:
    explicit OTFCheckerHead(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFCheckerHead() override;

    void bindEdits(bool bind);

    // What the last "Check" changed, one line per value, as the page lists it.
    QLabel* changesLabel() const { return m_changesLabel; }

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int index);
    void checkWS();
    void checkFM();
    void checkIT();

private:
    // The font's main node when its file may be changed; null otherwise
    // (then the check says why).
    QZEBffNode* writableMain(const QString& check);
    // Writes one value when it differs and notes the change for the report.
    void writeValue(QZEBffNode* main, const char* path, int value);
    // Shows the notes of one check in the page and the message log.
    void reportChanges(const QString& check);
    void enableChecks();

    QPointer<QZEBffOTF> m_otf;
    unsigned m_fontIndex = 0;
    QLabel* m_changesLabel = nullptr;
    QStringList m_changes;
};
