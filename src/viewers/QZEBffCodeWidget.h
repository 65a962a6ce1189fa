// The glyph viewer's frame of 'cmap' codes: a caption and one row per
// subtable of the font, each listing the codes that map to the shown glyph.
// The rows are rebuilt when the font, its 'cmap' table, the subtable list or
// a whole code list changes; single values go to the rows.
#pragma once

#include "datatree/QZEBff.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QZEBffOTF;
class QZEBffSubCodeWidget;

class QZEBffCodeWidget : public QFrame, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffCodeWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffCodeWidget() override;

    void setOTF(QZEBffOTF* file, int fontIndex);
    void setFontIndex(int fontIndex);
    void setGlyphIndex(int glyph);
    void removeSubWidgets();
    void updateSubWidgets();

    // The rows not yet scheduled for deletion, in subtable order.
    QList<QZEBffSubCodeWidget*> rows() const;
    QLabel* caption() const { return m_caption; }
    int glyphIndex() const { return m_glyph; }

public slots:
    void watchFormat(const char* path);

private:
    int m_glyph = 0;
    QPointer<QZEBffOTF> m_file;
    int m_fontIndex = 0;
    QLabel* m_caption = nullptr;
};
