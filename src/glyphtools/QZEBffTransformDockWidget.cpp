/*
 * Keeps a dock's matrix and its tool's matrix equal while the dock is switched on, and turns
 * button clicks into a reset or a run of the tool. Changes from the form, the reset button or the
 * tool meet in setMatrix, which emits only when the value differs; that ends the echo between the
 * two sides. A derived dock builds its fields on the content widget first and then calls
 * finishForm. Showing, hiding or exchanging the tool goes through connectToFunction, which drops
 * the old wiring before making new.
 */
#include "glyphtools/QZEBffTransformDockWidget.h"

#include "datatree/QZEBffValidator.h"
#include "glyphtools/QZEBffFuncCharTransform.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

QZEBffTransformDockWidget::QZEBffTransformDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    validator = new QZEBffValidator(this, QZEBffValidator::Double, QZEBffValidator::Decimal, 4);
    contentWidget = new QZEBGraphicsEditorFunctionWidget(this);
    setWidget(contentWidget);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The action's checked state follows whether the dock is open, so opening wires the tool and
    // closing unwires it.
    connect(toggleViewAction(), &QAction::toggled, this, &QZEBffTransformDockWidget::connectFunction);
}

QZEBffTransformDockWidget::~QZEBffTransformDockWidget() = default;

void QZEBffTransformDockWidget::finishForm()
{
    // All fields share the one validator, which the dock owns. Both buttons must exist by now, as
    // they are used below without a null check.
    for (QLineEdit* edit : contentWidget->findChildren<QLineEdit*>())
        edit->setValidator(validator);
    auto* reset = contentWidget->findChild<QPushButton*>(QStringLiteral("m_reset_button"));
    auto* exec = contentWidget->findChild<QPushButton*>(QStringLiteral("m_exec_button"));
    reset->setEnabled(false);
    exec->setEnabled(false);
    connect(reset, &QPushButton::clicked, this, &QZEBffTransformDockWidget::resetMatrix);
    // This relays the click to the dock's own signal; it reaches a tool only once
    // connectToFunction has joined the two.
    connect(exec, &QPushButton::clicked, this, &QZEBffTransformDockWidget::executeFunction);
}

void QZEBffTransformDockWidget::styleFormula(int pointSize)
{
    auto* formula = contentWidget->findChild<QLabel*>(QStringLiteral("m_formula_label"));
    QFont courier(QStringLiteral("Courier"), pointSize);
    // The hint steers font matching to another typewriter face where Courier is not installed.
    courier.setStyleHint(QFont::TypeWriter);
    formula->setFont(courier);
    formula->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void QZEBffTransformDockWidget::setFunction(QZEBffFuncCharTransform* newTool)
{
    // The old tool is unwired first, or it would go on driving this dock. The guarded pointer is
    // null if that tool was deleted meanwhile, and then there is nothing to undo.
    if (tool)
        connectToFunction(tool, this, false);
    tool = newTool;
    if (tool)
        connectToFunction(tool, this, toggleViewAction()->isChecked());
}

void QZEBffTransformDockWidget::connectFunction(bool connect)
{
    if (tool)
        connectToFunction(tool, this, connect);
}

bool QZEBffTransformDockWidget::connectToFunction(QZEBffFuncCharTransform* tool, QZEBffTransformDockWidget* dock,
                                                  bool connect)
{
    if (!dock)
        return false;
    if (tool) {
        // Both directions are cleared even when connecting, so that repeated calls do not stack
        // connections and run the tool several times for one click.
        QObject::disconnect(tool, nullptr, dock, nullptr);
        QObject::disconnect(dock, nullptr, tool, nullptr);
    }
    if (!connect || !tool) {
        // The wiring is already gone here, so the identity goes to the dock's other listeners and
        // does not overwrite the tool's matrix.
        if (dock->changeMatrix(QZEBMatrix()))
            emit dock->matrixChanged(dock->matrix);
        dock->enableExecuteButton(false);
        return false;
    }
    // The tool's matrix is taken over before the signals are joined: on connecting, the tool's
    // value wins over the dock's.
    if (dock->changeMatrix(tool->matrix))
        emit dock->matrixChanged(dock->matrix);
    dock->enableExecuteButton(tool->executable() != 0);
    QObject::connect(tool, &QZEBffFuncCharTransform::matrixChanged, dock, &QZEBffTransformDockWidget::setMatrix);
    QObject::connect(tool, &QZEBGraphicsEditorFunction::executableChanged, dock,
                     &QZEBffTransformDockWidget::enableExecute);
    QObject::connect(dock, &QZEBffTransformDockWidget::matrixChanged, tool, &QZEBffFuncCharTransform::setMatrix);
    // The signal and slot are looked up by name at run time: a renamed slot still compiles, and
    // the function then returns false.
    return bool(QObject::connect(dock, SIGNAL(executeFunction()), tool, SLOT(transformAndReset())));
}

bool QZEBffTransformDockWidget::changeMatrix(const QZEBMatrix& m)
{
    // Reporting no change for an equal matrix is what stops the loop: the dock tells the tool, the
    // tool answers with the same matrix, and nothing more is emitted.
    if (m == matrix)
        return false;
    // Stored before showMatrix, so that an override reading the member shows the new values.
    matrix = m;
    showMatrix();
    enableReset(!m.isIdentity());
    return true;
}

void QZEBffTransformDockWidget::setMatrix(const QZEBMatrix& m)
{
    if (changeMatrix(m))
        emit matrixChanged(matrix);
}

void QZEBffTransformDockWidget::resetMatrix()
{
    setMatrix(QZEBMatrix());
}

void QZEBffTransformDockWidget::takeFromForm(const QZEBMatrix& m)
{
    setMatrix(m);
}

void QZEBffTransformDockWidget::enableExecute(int code)
{
    enableExecuteButton(code != 0);
}

void QZEBffTransformDockWidget::enableExecuteButton(bool enable)
{
    // Looked up on each call and tolerated when absent, so this may run before the form is built.
    if (auto* exec = contentWidget->findChild<QPushButton*>(QStringLiteral("m_exec_button")))
        exec->setEnabled(enable);
}

void QZEBffTransformDockWidget::enableReset(bool enable)
{
    if (auto* reset = contentWidget->findChild<QPushButton*>(QStringLiteral("m_reset_button")))
        reset->setEnabled(enable);
}

// Does nothing here; a derived dock overrides it to write the matrix into its fields.
void QZEBffTransformDockWidget::showMatrix() {}

bool QZEBffTransformDockWidget::readField(QLineEdit* edit, double* value)
{
    bool ok = false;
    double v = validator->textToReal(edit->text(), &ok);
    // Unreadable text is accepted as 0 and not refused, so an emptied field reads as zero.
    if (!ok)
        v = 0;
    // The finite test is needed for NaN, which would pass the size comparison. 1000000 is still
    // accepted, 1000001 is refused; on refusal the fields are rewritten and the caller's value
    // stays untouched.
    if (!std::isfinite(v) || std::fabs(v) > largestValue) {
        showMatrix();
        return false;
    }
    *value = v;
    return true;
}

QString QZEBffTransformDockWidget::numberText(double value)
{
    return QString::number(value, 'f', 3);
}
