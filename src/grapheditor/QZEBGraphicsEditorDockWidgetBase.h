// Base of the editor tools' dock widgets: docked left or right only.
#pragma once

#include <QDockWidget>

class QZEBGraphicsEditorDockWidgetBase : public QDockWidget {
    Q_OBJECT
public:
    explicit QZEBGraphicsEditorDockWidgetBase(const QString& title, QWidget* parent = nullptr,
                                              Qt::WindowFlags flags = {});
    ~QZEBGraphicsEditorDockWidgetBase() override;

public slots:
    // A trace of where the dock went, on the standard output.
    void locationUpdate(Qt::DockWidgetArea area);
};
