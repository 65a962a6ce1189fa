// Lines of glyphs on a scene of the view's own: every glyph a glyph item,
// every line a chain in which each item is the graphics child of the one
// before it, placed at that glyph's advance, so that moving the first item
// moves the line. Callers address glyphs by line and column, create them on
// demand, and batch many changes into one repaint and one scene fit.
#pragma once

#include "datatree/QZEBff.h"
#include "grapheditor/QZEBGraphicsEditorView.h"

#include <vector>

class QColor;
class QZEBffCharacter;
class QZEBffCharacterItem;
class QZEBffFile;
class QZEBGraphicsEditorScene;

class QZEBffTextView : public QZEBGraphicsEditorView, public QZEBff
{
    Q_OBJECT
public:
    explicit QZEBffTextView(QWidget* parent = nullptr);
    ~QZEBffTextView() override;

    void setLineCount(int n);
    void setGlyphCount(int line, int n);
    // Makes the line and its items up to column when needed; null only for
    // a negative line or column.
    QZEBffCharacterItem* glyphItem(int line, int column);
    void setLinePosition(int line, double x, double y);
    bool prepareGlyphChange(int line, int column);
    void setGlyph(int line, int column, QZEBffFile* file, uint fontIndex, int gid, double scaleX, double scaleY,
                  double xPlacement, double yPlacement, double xAdvance, double yAdvance, int showFlags,
                  const QColor& glyphColor, int z);
    void commitGlyphChange(int line, int column);
    bool beginUpdate();
    void endUpdate();
    void updateSceneRect();
    // Scrolls to the scene's top left corner, where a preview opens: glyphs
    // reach above their baseline into negative scene y, so the scroll bars'
    // resting value 0 would show the first line cut off at its top. The view
    // stays there through later resizes until the user scrolls it.
    void showSceneStart();

    // The scene rectangle: (0, 0, 1, 1) united with every item's bounds, so
    // it shrinks again when glyphs get smaller or go.
    static void fitSceneRectToItems(QZEBGraphicsEditorScene* scene);
    // Scene units from a glyph's origin to the next glyph's; 0 without a
    // unit size.
    static double advanceOf(const QZEBffCharacter& glyph);

    int lineCount() const { return int(lines.size()); }
    int glyphCount(int line) const;
    bool inBatch() const { return batch; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollToSceneStart();
    bool hasLine(uint line) const { return line < lines.size(); }
    bool hasGlyph(int line, uint column) const;
    void removeLastGlyph(int line);
    void truncateLine(int line, int n);
    void removeLinesFrom(int n);
    void ensureLine(uint line);
    void appendGlyphItem(int line, QZEBffCharacterItem* item);
    void ensureGlyphItem(int line, int column);

    std::vector<std::vector<QZEBffCharacterItem*>> lines;
    bool batch = false;
    // Shown from the scene's start and not scrolled by the user since. A
    // view that grows past its scene has nothing to scroll and rests at 0;
    // shrunk again (a window's first showing goes through such sizes) it
    // would keep 0, below the top of a scene that starts above it.
    bool atSceneStart = false;
};
