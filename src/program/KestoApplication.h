// This program's application: identity, log output, messenger, translation,
// node dictionary and main window, and the browser hooks for font files.
#pragma once

#include "browser/QZEBffBrowserApplication.h"

#include <QString>

class QPixmap;
class KestoMainWindow;
class QSplashScreen;

#include <functional>

class KestoApplication : public QZEBffBrowserApplication
{
    Q_OBJECT

public:
    // Makes the node of one font file (null when it cannot); the application
    // checks the kind before and the loaded tree after.
    using FileNodeFactory = std::function<QZEBffFile*(const QString& path)>;
    // Installs the factory (main does, before the application opens the
    // files given on the command line); an empty one restores the stand-in.
    static void setFileNodeFactory(FileNodeFactory factory);
    // The stand-in: the font file object read whole by its constructor.
    static QZEBffFile* createStandInFileNode(const QString& path);

    KestoApplication(int& argc, char** argv);
    ~KestoApplication() override;

    bool isSupportedFile(const QString& path) override;
    bool isDisplayWidget(QWidget* widget) override;
    QStringList getOpenFileNames() override;
    QString getSaveFileName(QZEBffFile* file) override;
    QZEBffFile* createFileNode(const QString& path) override;
    void importFile(QZEBffFile* file, const QZEBffSelection& selection) override;
    void exportFile(QZEBffFile* file, const QZEBffSelection& selection) override;
    bool isDisplayEditor(QZEBffEditor* editor) override;
    QByteArray displayNodePath(QZEBffEditor* editor) override;
    QWidget* createDisplay(QZEBffEditor* editor) override;
    void updateDisplay(QZEBffEditor* editor) override;
    bool printDisplay(QZEBffEditor* editor) override;
    QZEBffSelection displaySelection(QZEBffEditor* editor) override;

    // Shows the start-up splash with pixmap over the main window and closes
    // it as soon as the main window is on screen, so that it never hides the
    // program's window. The caller owns the splash.
    QSplashScreen* showSplash(const QPixmap& pixmap);

    // Font index that a node path names: n - 1 for a path beginning with
    // "/TTC/OTFn", else 0.
    static int fontIndexOfPath(const QByteArray& nodePath);

    // The glyph editor window on the glyph at charIndex of the font (the
    // main window's Tools menu and Shift with a viewer's glyph): opened with
    // the last editor window's geometry, closed with its file node, deleted
    // on close.
    static QWidget* openGlyphEditor(KestoMainWindow* window, QZEBffFile* file, int fontIndex, int charIndex,
                                    bool copy);
    // The "Glyph Copy Tool" window (the main window's Tools menu): a new
    // window each time, a child window of the main window, deleted on close.
    static QWidget* openGlyfCopyTool(KestoMainWindow* window, QZEBffFile* file, int fontIndex, int charIndex,
                                     bool copy);

public slots:
    void doPreferencesDialog() override;

private:
    struct TransferCommand;
    void transferFile(const TransferCommand& command, QZEBffFile* file,
                      const QZEBffSelection& selection);
};
