// How the edited glyph is drawn: the stored foreground display settings
// (show flags and colours) loaded into the glyph item, "Pre&ferences ..." in
// the File menu, and the "Foreground Character" dock of show-flag boxes.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;

class QZEBffFuncCharSetup : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // Where the foreground display settings are stored.
    static const char* const settingsPrefix;   // "/tool/gedt/frg"

    QZEBffFuncCharSetup(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                        QObject* parent = nullptr);
    void init();

    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void readWriteSettings(bool write) override;

    QAction* preferencesAction = nullptr;

public slots:
    void setShowFlags(int flags);
};
