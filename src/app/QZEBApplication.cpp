/*
 * Sends each message to up to five outputs: a log device, a log file, a status bar, a text edit
 * and a messenger window. Every writer drops the text if its output is missing or m_level is too
 * low; the two logs need at least 1, the widgets at least 2. Attaching an output first detaches
 * the previous one, and both steps write a note into the output concerned. The log device and the
 * messenger made by createMessenger are deleted here, while the other outputs are only pointed to
 * and must outlive their attachment.
 */
#include "app/QZEBApplication.h"
#include "app/QZEBMessenger.h"
#include "app/postMessage.h"
#include "datatree/treeMessage.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QTranslator>

// How long a message stays in the status bar.
static constexpr int statusBarTimeout = 60000;

QZEBApplication::QZEBApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The data tree reports through the message function from now on.
    setTreeMessageSink(&postMessage);
}

QZEBApplication::~QZEBApplication()
{
    // The closing notes are translated and also go to the messenger, so this has to precede the
    // removal of the translator and the deletion of the messenger.
    closeAllSinks();
    if (m_translator) {
        removeTranslator(m_translator);
        delete m_translator;
        m_translator = nullptr;
    }
    delete m_messenger;
    m_messenger = nullptr;
    m_clipboard.clear();
}

QZEBApplication* QZEBApplication::instance()
{
    // The cast gives null when there is no application object or it is of another class.
    return qobject_cast<QZEBApplication*>(QCoreApplication::instance());
}

bool QZEBApplication::isSupportedFile(const QString&)
{
    return false;
}

void QZEBApplication::doPreferencesDialog()
{
}

void QZEBApplication::showMessenger()
{
    if (m_attachedMessenger)
        m_attachedMessenger->activate();
}

void QZEBApplication::message(const QString& text, bool newline)
{
    writeToLogDevice(text, newline);
    writeToLogFile(text, newline);
    writeToStatusBar(text);
    writeToTextEdit(text, newline);
    writeToMessenger(text, newline);
}

void QZEBApplication::writeToLogDevice(const QString& text, bool newline)
{
    if (!m_logDevice || m_level <= 0)
        return;
    QTextStream stream(m_logDevice);
    stream << text;
    if (newline)
        stream << "\n";
    // Two buffers are emptied in turn: the stream's into the device, then the file's own into the
    // system.
    stream.flush();
    if (auto* file = qobject_cast<QFileDevice*>(m_logDevice))
        file->flush();
}

void QZEBApplication::writeToLogFile(const QString& text, bool newline)
{
    if (!m_logFile || m_level <= 0)
        return;
    fputs(text.toLocal8Bit().constData(), m_logFile);
    if (newline)
        fputs("\n", m_logFile);
    // The log file is often the standard output, block-buffered when it is a
    // pipe or a file: a program that is killed would lose its last lines.
    fflush(m_logFile);
}

void QZEBApplication::writeToStatusBar(const QString& text)
{
    if (!m_statusBar || m_level <= 1)
        return;
    // A new text replaces the one shown, so pieces sent without a newline are not joined here as
    // they are in the other outputs.
    m_statusBar->showMessage(text, statusBarTimeout);
}

void QZEBApplication::writeToTextEdit(const QString& text, bool newline)
{
    if (!m_textEdit || m_level <= 1)
        return;
    // The cursor goes to the end first, because insertPlainText writes at the cursor and would
    // replace a selection made by the user.
    QTextCursor cursor = m_textEdit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_textEdit->setTextCursor(cursor);
    m_textEdit->insertPlainText(text);
    if (newline)
        m_textEdit->insertPlainText(QStringLiteral("\n"));
    m_textEdit->ensureCursorVisible();
    // Painting at once shows the text even while a long computation keeps the event loop from
    // running.
    m_textEdit->viewport()->repaint();
}

void QZEBApplication::writeToMessenger(const QString& text, bool newline)
{
    if (!m_attachedMessenger || m_level <= 1)
        return;
    if (newline)
        m_attachedMessenger->addLine(text);
    else
        m_attachedMessenger->addString(text);
}

QString QZEBApplication::logTitle() const
{
    // The arg call with several strings fills all places in one pass, so a percent sign in a name
    // is not taken for a place marker.
    return QStringLiteral("%1 %2%3 %4")
        .arg(applicationName(), m_version, m_versionSuffix, m_titleNote);
}

QString QZEBApplication::openLogNote() const
{
    return tr("[NOTE] Open log for %1 on %2.")
        .arg(logTitle(), QDateTime::currentDateTime().toString(Qt::TextDate));
}

QString QZEBApplication::closeLogNote() const
{
    return tr("[NOTE] Close log for %1 on %2.")
        .arg(logTitle(), QDateTime::currentDateTime().toString(Qt::TextDate));
}

void QZEBApplication::attachLogFile(FILE* file)
{
    // Attaching the file that is already attached is allowed and writes a closing and an opening
    // note, which reopenAllSinks relies on. The FILE is not closed here or in detachLogFile; that
    // stays with the caller.
    detachLogFile(m_logFile);
    m_logFile = file;
    writeToLogFile(openLogNote(), true);
}

void QZEBApplication::detachLogFile(FILE* file)
{
    if (!m_logFile || file != m_logFile)
        return;
    // The note must be written before the pointer is cleared, or the writer would drop it. The
    // other detach methods keep the same order.
    writeToLogFile(closeLogNote(), true);
    m_logFile = nullptr;
}

void QZEBApplication::openLogDevice(const QString& fileName)
{
    // The old device is closed before the new one is tried, so a failed open leaves no log device
    // at all. A device that is not a QFile goes by the empty name.
    if (auto* current = qobject_cast<QFile*>(m_logDevice))
        closeLogDevice(current->fileName());
    else if (m_logDevice)
        closeLogDevice(QString());
    auto* device = new QFile(fileName);
    // Truncate means that reopening the same file discards what it held, including the closing
    // note just written.
    if (!device->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete device;
        postMessage(tr("[ERROR] Unable to open log file \"%1\".").arg(fileName), true);
        return;
    }
    m_logDevice = device;
    writeToLogDevice(openLogNote(), true);
}

void QZEBApplication::closeLogDevice(const QString& fileName)
{
    if (!m_logDevice)
        return;
    auto* file = qobject_cast<QFile*>(m_logDevice);
    // Only the device that is open under this name is closed; a call with another name does
    // nothing.
    if ((file ? file->fileName() : QString()) != fileName)
        return;
    writeToLogDevice(closeLogNote(), true);
    delete m_logDevice;
    m_logDevice = nullptr;
}

void QZEBApplication::attachStatusBar(QStatusBar* bar)
{
    detachStatusBar(m_statusBar);
    m_statusBar = bar;
    writeToStatusBar(openLogNote());
}

void QZEBApplication::detachStatusBar(QStatusBar* bar)
{
    if (!m_statusBar || bar != m_statusBar)
        return;
    writeToStatusBar(closeLogNote());
    m_statusBar = nullptr;
}

void QZEBApplication::attachTextEdit(QTextEdit* edit)
{
    detachTextEdit(m_textEdit);
    m_textEdit = edit;
    // Clearing comes after the detach, so when the same edit is attached again its old text and
    // closing note vanish and the opening note stands first.
    if (m_textEdit)
        m_textEdit->clear();
    writeToTextEdit(openLogNote(), true);
}

void QZEBApplication::detachTextEdit(QTextEdit* edit)
{
    if (!m_textEdit || edit != m_textEdit)
        return;
    writeToTextEdit(closeLogNote(), true);
    m_textEdit = nullptr;
}

void QZEBApplication::attachMessenger(QZEBMessenger* messenger)
{
    detachMessenger(m_attachedMessenger);
    m_attachedMessenger = messenger;
    if (m_attachedMessenger)
        m_attachedMessenger->clear();
    writeToMessenger(openLogNote(), true);
}

void QZEBApplication::detachMessenger(QZEBMessenger* messenger)
{
    if (!m_attachedMessenger || messenger != m_attachedMessenger)
        return;
    writeToMessenger(closeLogNote(), true);
    m_attachedMessenger = nullptr;
}

void QZEBApplication::createMessenger(QWidget* parent)
{
    // Only the first call creates a window; later calls do nothing, even with another parent.
    if (m_messenger)
        return;
    m_messenger = new QZEBMessenger(parent, Qt::Window);
    // Without a parent the messenger is a top-level window of its own, and by default it would
    // keep the application running after the last other window is closed.
    if (!parent)
        m_messenger->setAttribute(Qt::WA_QuitOnClose, false);
    attachMessenger(m_messenger);
}

void QZEBApplication::closeAllSinks()
{
    if (m_logDevice) {
        auto* file = qobject_cast<QFile*>(m_logDevice);
        closeLogDevice(file ? file->fileName() : QString());
    }
    detachLogFile(m_logFile);
    detachStatusBar(m_statusBar);
    detachTextEdit(m_textEdit);
    detachMessenger(m_attachedMessenger);
}

// Restarts the outputs in use by attaching each to itself. A log device that is not a QFile is
// left alone, since it has no name to open it by.
void QZEBApplication::reopenAllSinks()
{
    if (auto* file = qobject_cast<QFile*>(m_logDevice))
        openLogDevice(file->fileName());
    if (m_logFile)
        attachLogFile(m_logFile);
    if (m_statusBar)
        attachStatusBar(m_statusBar);
    if (m_textEdit)
        attachTextEdit(m_textEdit);
    if (m_attachedMessenger)
        attachMessenger(m_attachedMessenger);
}

void QZEBApplication::loadInternalTranslation()
{
    m_translator = new QTranslator;
    installTranslator(m_translator);
    QString name = QStringLiteral(":/") + m_programKey;
    // Only the language of the system counts, not the country: with the key "abc" a German or
    // Austrian system loads ":/abc_de", and one in any other language ":/abc_en".
    name += QLocale::system().language() == QLocale::German ? QStringLiteral("_de")
                                                              : QStringLiteral("_en");
    if (!m_translator->load(name))
        postMessage(tr("[ERROR] Unable to load internal translation file \"%1\".").arg(name), true);
}
