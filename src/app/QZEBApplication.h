// The framework's application: identity strings, the five message sinks and
// the message level, the private clipboard, the translator and the messenger.
#pragma once

#include "datatree/QZEBClipboard.h"

#include <QApplication>
#include <QString>
#include <cstdio>

// Forward declarations are enough for these types because this header holds them only as pointers.
// The clipboard is a value member, so its header must be included in full.
class QIODevice;
class QStatusBar;
class QTextEdit;
class QTranslator;
class QZEBMessenger;

class QZEBApplication : public QApplication
{
    Q_OBJECT

public:
    // QApplication keeps the reference to argc, so argc and argv must stay valid for as long as
    // this object exists.
    QZEBApplication(int& argc, char** argv);
    ~QZEBApplication() override;

    // The running application, or null when there is none (or it is not one
    // of ours).
    static QZEBApplication* instance();

    virtual bool isSupportedFile(const QString& path);

    // Writes the message to every sink whose rule lets it through.
    void message(const QString& text, bool newline);

    // There is a single pointer for each kind of sink, so the object can refer to at most one log
    // file, one status bar and so on at a time.
    void attachLogFile(FILE* file);
    void detachLogFile(FILE* file);
    void openLogDevice(const QString& fileName);
    void closeLogDevice(const QString& fileName);
    void attachStatusBar(QStatusBar* bar);
    void detachStatusBar(QStatusBar* bar);
    void attachTextEdit(QTextEdit* edit);
    void detachTextEdit(QTextEdit* edit);
    void attachMessenger(QZEBMessenger* messenger);
    void detachMessenger(QZEBMessenger* messenger);
    void createMessenger(QWidget* parent);
    void closeAllSinks();
    void reopenAllSinks();

    QString logTitle() const;
    QString openLogNote() const;
    QString closeLogNote() const;

    void loadInternalTranslation();

    int messageLevel() const { return m_level; }
    // Stores the number as given, with no range check and no signal.
    void setMessageLevel(int level) { m_level = level; }

    QIODevice* logDevice() const { return m_logDevice; }
    FILE* logFile() const { return m_logFile; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QTextEdit* textEdit() const { return m_textEdit; }
    QZEBMessenger* attachedMessenger() const { return m_attachedMessenger; }
    QZEBMessenger* messenger() const { return m_messenger; }
    QTranslator* translator() const { return m_translator; }
    // Never null, since it is the address of a member; it must not be used after the application
    // object is gone.
    QZEBClipboard* clipboard() { return &m_clipboard; }

    // These getters return references to the members. Copy the string if the old text must survive
    // a later setter call.
    const QString& programKey() const { return m_programKey; }
    const QString& version() const { return m_version; }
    const QString& versionSuffix() const { return m_versionSuffix; }
    const QString& titleNote() const { return m_titleNote; }
    void setProgramKey(const QString& key) { m_programKey = key; }
    void setVersion(const QString& version) { m_version = version; }
    void setVersionSuffix(const QString& suffix) { m_versionSuffix = suffix; }
    void setTitleNote(const QString& note) { m_titleNote = note; }

signals:
    void prefsChanged();

public slots:
    virtual void doPreferencesDialog();
    void showMessenger();

private:
    // Notes go through the sink's own rule so that the level applies.
    void writeToLogDevice(const QString& text, bool newline);
    void writeToLogFile(const QString& text, bool newline);
    void writeToStatusBar(const QString& text);
    void writeToTextEdit(const QString& text, bool newline);
    void writeToMessenger(const QString& text, bool newline);

    // The sink pointers start as null and their getters return them unchecked, so callers must
    // test for null.
    QIODevice* m_logDevice = nullptr;
    FILE* m_logFile = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QTextEdit* m_textEdit = nullptr;
    QZEBMessenger* m_attachedMessenger = nullptr;
    int m_level = 2;
    QString m_programKey;
    QString m_version;
    QString m_versionSuffix;
    QString m_titleNote;
    // Held by value, so it is built after the QApplication base and destroyed before it.
    QZEBClipboard m_clipboard;
    QTranslator* m_translator = nullptr;
    // Separate from m_attachedMessenger: messenger() and attachedMessenger() read different
    // pointers and can give different answers.
    QZEBMessenger* m_messenger = nullptr;
};
