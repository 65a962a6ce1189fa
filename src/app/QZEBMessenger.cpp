/*
 * Shows messages in a log view that lives in the generated form. Text from the slots goes straight
 * to that view, which also works with the buttons and the search field handed to it at
 * construction. The window's geometry passes through QZEBSettings in both directions.
 */
#include "app/QZEBMessenger.h"
#include "app/QZEBLogView.h"
#include "app/QZEBSettings.h"

#include "ui_QZEBMessenger.h"

#include <QCoreApplication>

QZEBMessenger::QZEBMessenger(QWidget* parent, Qt::WindowFlags flags)
    : QZEBDisplay(parent, flags)
    , m_ui(new Ui::QZEBMessenger)
{
    // Must come first: the child widgets used below exist only once the form is set up.
    m_ui->setupUi(this);
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" - ") + tr("Messages"));
    syncSettings(false);
    m_ui->m_logview->setControls(m_ui->m_button_clear, m_ui->m_button_save,
                                 m_ui->m_button_find, m_ui->m_edit_find, m_ui->m_label_status,
                                 tr("Save Log Messages"));
    m_ui->m_logview->updateFindButton();
}

QZEBMessenger::~QZEBMessenger()
{
    delete m_ui;
}

QZEBLogView* QZEBMessenger::logView() const
{
    return m_ui->m_logview;
}

void QZEBMessenger::syncSettings(bool save)
{
    QZEBSettings::syncGeometry(QStringLiteral("/display/messenger"), this, save);
}

void QZEBMessenger::clear()
{
    m_ui->m_logview->clearText();
}

void QZEBMessenger::addLine(const QString& text)
{
    m_ui->m_logview->addLine(text);
}

void QZEBMessenger::addString(const QString& text)
{
    m_ui->m_logview->addString(text);
}

void QZEBMessenger::activate()
{
    hide();
    // Clears only the minimized bit; a maximized or full-screen bit passes through this step
    // unchanged.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    syncSettings(false);
    raise();
    show();
}
