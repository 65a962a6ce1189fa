// Base of the editor tools' parameter panels: the panel asks its function to
// run, announces its parameter and follows the function's executable state.
#pragma once

#include <QWidget>

class QZEBGraphicsEditorFunctionWidget : public QWidget {
    Q_OBJECT
public:
    explicit QZEBGraphicsEditorFunctionWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBGraphicsEditorFunctionWidget() override;

    // The layout's size hint when the panel has a layout.
    QSize sizeHint() const override;

signals:
    void executeFunction();

public slots:
    virtual void tellParameter();
    virtual void enableActions(int executable);
};
