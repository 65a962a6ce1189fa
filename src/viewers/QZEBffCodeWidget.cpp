/*
 * Builds one row widget per 'cmap' subtable of the chosen font under a caption, and keeps the rows
 * in step with the shown glyph and with changes to the file. setOTF and setFontIndex discard the
 * rows and make new ones through updateSubWidgets; these show no codes until setGlyphIndex passes
 * them a glyph. watchFormat sorts each changed path: it either rebuilds the rows or hands the path
 * down to them.
 */
#include "viewers/QZEBffCodeWidget.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "tables/QZEBffCmapSubList.h"
#include "viewers/QZEBffSubCodeWidget.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <map>
#include <utility>

QZEBffCodeWidget::QZEBffCodeWidget(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
}

QZEBffCodeWidget::~QZEBffCodeWidget() = default;

void QZEBffCodeWidget::setOTF(QZEBffOTF* file, int fontIndex)
{
    m_file = file;
    setFontIndex(fontIndex);
}

void QZEBffCodeWidget::setFontIndex(int fontIndex)
{
    m_fontIndex = fontIndex;
    updateSubWidgets();
}

void QZEBffCodeWidget::setGlyphIndex(int glyph)
{
    m_glyph = glyph;
    for (QZEBffSubCodeWidget* row : findChildren<QZEBffSubCodeWidget*>())
        row->setGlyphIndex(glyph);
}

// Walks the layout, not the child widgets, because removed rows stay children until their deferred
// deletion; the cast skips the caption.
QList<QZEBffSubCodeWidget*> QZEBffCodeWidget::rows() const
{
    QList<QZEBffSubCodeWidget*> list;
    for (int i = 0; i < layout()->count(); ++i)
        if (auto* row = qobject_cast<QZEBffSubCodeWidget*>(layout()->itemAt(i)->widget()))
            list << row;
    return list;
}

void QZEBffCodeWidget::removeSubWidgets()
{
    // The caption goes at once, as no handler of its own can be running. It must be null
    // afterwards, since updateSubWidgets may return without making another.
    delete m_caption;
    m_caption = nullptr;
    // A row whose own edit caused the rebuild is still running: rows go
    // later, but leave the layout at once.
    for (QZEBffSubCodeWidget* row : findChildren<QZEBffSubCodeWidget*>()) {
        layout()->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

void QZEBffCodeWidget::updateSubWidgets()
{
    removeSubWidgets();
    QZEBffOTFMainNode* main = m_file ? QZEBffOTF::mainNodeOf(m_file, m_fontIndex) : nullptr;
    if (!main)
        return;
    auto* list = qobject_cast<QZEBffCmapSubList*>(main->findNode("cmap/List"));
    if (!list || list->count() == 0)
        return;
    m_caption = new QLabel(tr("'cmap' subtable codes:"), this);
    layout()->addWidget(m_caption);
    // Each row reads list->current() in its constructor, so its subtable has to be loaded first.
    // The row gets its parent when addWidget puts it in the layout.
    for (unsigned i = 0; list->selectElement(i); ++i) {
        auto* row = new QZEBffSubCodeWidget(list);
        layout()->addWidget(row);
    }
    list->selectElement(unsigned(-1));
}

void QZEBffCodeWidget::watchFormat(const char* path)
{
    static const QRegularExpression rebuild(QStringLiteral(
        "^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$|cmap$|cmap/List#([0-9]+)/GlyphMapping$|cmap/List$"));
    const QString changed = QString::fromUtf8(path ? path : "");
    // A path ending in cmap/List#2/GlyphMapping rebuilds the rows, while
    // cmap/List#2/GlyphMapping#5/GID matches no alternative and goes down to them.
    if (rebuild.match(changed).hasMatch()) {
        // The rows are made anew, and each would show the glyph's first code:
        // the code a row showed (the one just typed into it, when its own
        // edit added a mapping) stays shown where it still maps to the glyph.
        std::map<int, std::pair<int, int>> shown;
        for (QZEBffSubCodeWidget* row : rows()) {
            int code = 0, selector = 0;
            if (row->readCodeVarsel(&code, &selector))
                shown[row->subtableIndex()] = {code, selector};
        }
        updateSubWidgets();
        for (QZEBffSubCodeWidget* row : rows()) {
            row->setGlyphIndex(m_glyph);
            const auto kept = shown.find(row->subtableIndex());
            const int index =
                kept == shown.end() ? -1 : row->findCodeVarselIndex(kept->second.first, kept->second.second);
            if (index != -1)
                row->setCurrentCodeVarselComboIndex(index);
        }
        return;
    }
    for (QZEBffSubCodeWidget* row : findChildren<QZEBffSubCodeWidget*>())
        row->watchFormat(path);
}
