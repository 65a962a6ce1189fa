// The "Foreground Character" dock: eight check boxes that switch groups of
// show flags of the edited glyph.
#pragma once

#include "datatree/QZEBff.h"
#include "grapheditor/QZEBGraphicsEditorDockWidgetBase.h"

class QCheckBox;
class QZEBffCharacterItem;

class QZEBffFrgCharSetupDockWidget : public QZEBGraphicsEditorDockWidgetBase, public QZEBff {
    Q_OBJECT
public:
    // The word always holds the cell mode.
    static constexpr int CellMode = 0x800000;

    explicit QZEBffFrgCharSetupDockWidget(const QString& title, QWidget* parent = nullptr,
                                          Qt::WindowFlags flags = {});

    int showFlags() const;
    // Sets the boxes from word; whether word differed from the dock's own.
    bool updateShowFlags(int word);

signals:
    void showFlagsChanged(int flags);

public slots:
    void tellShowFlags();
    void setShowFlags(int flags);
    void setShowFlags(QZEBffCharacterItem* item);

private:
    struct Box {
        QCheckBox* box;
        int writes;   // bits the box adds when checked
        int reads;    // bits of a word that check it
    };
    std::vector<Box> boxes;
};
