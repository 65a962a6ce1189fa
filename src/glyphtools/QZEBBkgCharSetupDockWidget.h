// The "Background Character" dock: show-flag boxes of the background glyph
// and the five ways of placing it against the edited glyph.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/showFlagBoxes.h"

#include <QDockWidget>

class QRadioButton;

class QZEBBkgCharSetupDockWidget : public QDockWidget, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBBkgCharSetupDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    int showflags() const { return showFlagWord(boxes); }
    bool updateShowflags(int word);
    int position() const;
    bool updatePosition(int mode);

signals:
    void showflagsChanged(int flags);
    void positionChanged(int mode);

public slots:
    void tellShowflags();
    void setShowflags(int flags);
    void tellPosition(bool on);
    void setPosition(int mode);

private:
    std::vector<ShowFlagBox> boxes;
    // By position mode 0 to 4.
    QRadioButton* radios[5] = {};
};
