// Base of the docks that show a transform tool's matrix as numbers, take
// typed values, reset the matrix and run the tool. While the dock is shown it
// is wired to its tool and both hold the same matrix; a hidden dock shows the
// identity and cannot execute, the tool keeping its matrix.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBffFuncCharTransform.h"
#include "grapheditor/QZEBMatrix.h"

#include <QDockWidget>
#include <QPointer>

class QLineEdit;
class QZEBffValidator;
class QZEBGraphicsEditorFunctionWidget;

class QZEBffTransformDockWidget : public QDockWidget, public QZEBff {
    Q_OBJECT
public:
    // Typed numbers beyond this size are refused: no sensible factor,
    // element or offset in ems comes near it.
    static constexpr double largestValue = 1e6;

    QZEBffTransformDockWidget(const QString& title, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffTransformDockWidget() override;

    void setFunction(QZEBffFuncCharTransform* tool);
    QZEBffFuncCharTransform* function() const { return tool; }
    const QZEBMatrix& dockMatrix() const { return matrix; }

    // Takes a matrix that differs and shows it; whether it changed.
    virtual bool changeMatrix(const QZEBMatrix& m);
    virtual void enableExecuteButton(bool enable);
    virtual void showMatrix();

    // The one place where a tool and a dock are wired (or unwired).
    static bool connectToFunction(QZEBffFuncCharTransform* tool, QZEBffTransformDockWidget* dock, bool connect);

signals:
    void matrixChanged(const QZEBMatrix& matrix);
    void executeFunction();

public slots:
    void connectFunction(bool connect);
    void setMatrix(const QZEBMatrix& m);
    void resetMatrix();
    void enableExecute(int code);
    virtual void enableReset(bool enable);

protected:
    // The content widget the kinds build their form on.
    QZEBGraphicsEditorFunctionWidget* content() const { return contentWidget; }
    // Wires the form's buttons and validator; after the kind built the form.
    void finishForm();
    // The formula label in a typewriter face, right-aligned, so that its
    // two lines line up term by term (pointSize -1: the default size).
    void styleFormula(int pointSize = -1);
    // The typed number of a field, or false (the field shows the matrix
    // again) for a value that is not finite or too large.
    bool readField(QLineEdit* edit, double* value);
    static QString numberText(double value);
    // Takes a matrix from the form and passes it on when it changed.
    void takeFromForm(const QZEBMatrix& m);

    QZEBMatrix matrix;
    QZEBffValidator* validator = nullptr;

    QPointer<QZEBffFuncCharTransform> tool;

private:
    QZEBGraphicsEditorFunctionWidget* contentWidget = nullptr;
};
