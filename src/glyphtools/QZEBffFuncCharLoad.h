// A copy of the edited glyph as a fixed reference behind it: "Copy to
// &Background" makes it (a second glyph item with a clone of the outline,
// under the edited one), "Remove &Background" takes it away. Its dock sets
// its show flags and how it is placed against the edited glyph.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;

class QZEBffFuncCharLoad : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // Where the background display settings are stored.
    static const char* const settingsPrefix;   // "/tool/gedt/bkg"
    // Under the edited glyph item (2000).
    static constexpr double BackgroundZ = 1000;

    QZEBffFuncCharLoad(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                       QObject* parent = nullptr);
    ~QZEBffFuncCharLoad() override;
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void readWriteSettings(bool write) override;

    void placeBackgroundCharacter();

    QZEBffCharacterItem* backgroundItem = nullptr;
    QAction* backgroundAction = nullptr;
    int placedGlyphIndex = -1;
    int positionMode = 0;

signals:
    void positionChanged(int mode);
    void showflagsChanged(int flags);

public slots:
    void toggleBackgroundCharacter();
    void setPosition(int mode);
    void setShowflags(int flags);

private:
    void removeBackground();
};
