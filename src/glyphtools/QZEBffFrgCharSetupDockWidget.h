// The "Foreground Character" dock: eight check boxes that switch groups of
// show flags of the edited glyph.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/showFlagBoxes.h"
#include "grapheditor/QZEBGraphicsEditorDockWidgetBase.h"

class QCheckBox;
class QZEBffCharacterItem;

class QZEBffFrgCharSetupDockWidget : public QZEBGraphicsEditorDockWidgetBase, public QZEBff {
    Q_OBJECT
public:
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
    std::vector<ShowFlagBox> boxes;
};
