/*
 * Sets up the font browser program and supplies its font-specific side: which files open, how they
 * become nodes, and how tools, displays, import and export act on them. The constructor installs
 * the hooks, then builds the main window, and last opens the paths of the command line; the
 * destructor clears several of the hooks again. Opening a file goes from its kind through a
 * replaceable factory to a loaded node. Import and export share one routine, driven by a table of
 * texts and function pointers. The display methods find their view through the editor's widget and
 * do nothing where that is no font display.
 */
#include "program/KestoApplication.h"
#include "app/QZEBDialogs.h"
#include "app/QZEBSettings.h"
#include "app/featureFileTools.h"
#include "app/postMessage.h"
#include "browser/KESTOPreferencesDialog.h"
#include "browser/KestoMainWindow.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffEditor.h"
#include "datatree/QZEBffXNode.h"
#include "dictionary/QZEBffOTFNodeDict.h"
#include "dumper/dump_listings.h"
#include "featuretools/OTFGlyfCopyTool.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/nodeDump.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/QZEBffOpenFiles.h"
#include "glyphtools/KestoCharacterMainWindow.h"
#include "grapheditor/QZEBffCharacterMainWindow.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "program/viewerOpeners.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "viewers/OTFFontDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QSplashScreen>
#include <cstdio>

namespace {
// The entries are repeated word for word in saveFilterFor and allFontsFilter, which name the one a
// dialog starts with. A change to a text here has to be made there too.
QString fontFilterList()
{
    return KestoApplication::tr("All fonts (*.otf *.ttf *.otb *.ttc);;OpenType fonts (*.otf);;"
                                "TrueType fonts (*.ttf);;Bitmap fonts (*.otb);;TrueType font collections (*.ttc);;"
                                "All files (*)");
}

// The filter a save dialog opens with for a file: the dialog gives the
// proposed name the first suffix of its selected filter, so that filter
// must be the one of the file's own suffix (a file of another suffix, or of
// one in capitals, keeps it under "All files").
QString saveFilterFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("otf"))
        return KestoApplication::tr("OpenType fonts (*.otf)");
    if (suffix == QLatin1String("ttf"))
        return KestoApplication::tr("TrueType fonts (*.ttf)");
    if (suffix == QLatin1String("otb"))
        return KestoApplication::tr("Bitmap fonts (*.otb)");
    if (suffix == QLatin1String("ttc"))
        return KestoApplication::tr("TrueType font collections (*.ttc)");
    return KestoApplication::tr("All files (*)");
}

// A name typed without a suffix takes the suffix of the chosen filter, or
// with a filter of several the file's own, as other systems' save dialogs
// add it: a font saved as "copy" would otherwise lose its kind. "All files"
// leaves the name as typed.
QString withSuffixOf(const QString& name, const QString& filter, const QString& original)
{
    // Only the part after the last dot counts as a suffix: "v1.2" has the suffix "2" and stays as
    // typed. A canceled dialog's empty name passes through unchanged, so it never turns into
    // ".ttf".
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty() || filter.endsWith(QLatin1String("(*)")))
        return name;
    // Matches only a filter with a single pattern at its end. For "copy", "TrueType fonts (*.ttf)"
    // captures "ttf" and gives "copy.ttf"; the filter of all fonts has several patterns and does
    // not match, so an original "a.otf" gives "copy.otf".
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    const QRegularExpressionMatch match = single.match(filter);
    const QString suffix = match.hasMatch() ? match.captured(1) : QFileInfo(original).suffix();
    return suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix;
}

QString allFontsFilter()
{
    return KestoApplication::tr("All fonts (*.otf *.ttf *.otb *.ttc)");
}

// This text is also the identity of the choice: transferFile stores it in the settings and
// compares the dialog's answer with it, so the dialog must be given exactly the same string. The
// same holds for feaFilter.
QString chaFilter()
{
    return KestoApplication::tr("Zebwerk character layout file (*.cha)");
}

QString feaFilter()
{
    return KestoApplication::tr("Adobe FDK feature file (*.fea)");
}
KestoApplication::FileNodeFactory& fileNodeFactory()
{
    // Made on first use and returned by reference, so setFileNodeFactory can replace it in place
    // at any time, even before an application object exists.
    static KestoApplication::FileNodeFactory factory = &KestoApplication::createStandInFileNode;
    return factory;
}
} // namespace

void KestoApplication::setFileNodeFactory(FileNodeFactory factory)
{
    fileNodeFactory() = factory ? std::move(factory) : FileNodeFactory(&createStandInFileNode);
}

QZEBffFile* KestoApplication::createStandInFileNode(const QString& path)
{
    return new QZEBffOTF(path, 0);
}

// What tells the import command from the export command.
struct KestoApplication::TransferCommand {
    const char* filterKey;
    bool save;
    QString caption;
    // The texts carry placeholders that transferFile fills: %1 is the file name in the two notes
    // and in chaError, whose %2 is the selection's path, while %1 in feaError is the error text
    // the feature tool returned.
    QString cancelNote;
    QString chaNote;
    QString chaError;
    QString feaNote;
    QString feaError;
    // The two operations report differently: this one returns false on failure, the feature tool
    // below returns an error text that is empty on success. Both must work in the direction that
    // save stands for.
    bool (QZEBffNode::*nodeOperation)(const QString&, const char*);
    QString (*featureTool)(QZEBffXNode&, int, const QString&);
};

KestoApplication::KestoApplication(int& argc, char** argv)
    : QZEBffBrowserApplication(argc, argv)
{
    setProgramKey(QStringLiteral("kesto"));
    setApplicationName(QStringLiteral("TVL Vorna"));
    setOrganizationName(QStringLiteral("Zebwerk"));
    setVersion(QStringLiteral("1.000"));
    setVersionSuffix(QString());
    setTitleNote(QString());
    attachLogFile(stdout);
    createMessenger(nullptr);
    loadInternalTranslation();
    QZEBff::nodeDictionary = new QZEBffOTFNodeDict(this);

    // Openers, listings and tools are installed before the window is made, so that the files of
    // the command line, opened at the end, already find them.
    installViewerOpeners();
    // The font nodes' text dumps are the dumper's listings.
    installNodeListings(dumperListings());

    KestoMainWindow::setToolOpener(KestoMainWindow::GlyphEditor, &KestoApplication::openGlyphEditor);
    // Before a font file closes its glyph editor windows are asked.
    QZEBffBrowserWidget::setGlyphEditorCloser(&QZEBffCharacterMainWindow::closeWindowsOfFile);

    KestoMainWindow::setToolOpener(KestoMainWindow::LayoutViewer,
                                   [](KestoMainWindow*, QZEBffFile* file, int fontIndex, int, bool) {
                                       auto* viewer = new OTFLayoutDisplay(nullptr, Qt::Window);
                                       viewer->setAttribute(Qt::WA_DeleteOnClose);
                                       viewer->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
                                       viewer->show();
                                       // Closing also deletes the viewer, because of
                                       // WA_DeleteOnClose, so it does not stay behind with a file
                                       // that is gone. If the user closes it first, Qt drops the
                                       // connection along with the viewer.
                                       connect(file, &QObject::destroyed, viewer, &QWidget::close);
                                       return static_cast<QWidget*>(viewer);
                                   });
    KestoMainWindow::setToolOpener(KestoMainWindow::GlyfCopyTool, &KestoApplication::openGlyfCopyTool);

    auto* window = new KestoMainWindow;
    setMainWindow(window);
    window->setObjectName(QStringLiteral("KestoMainWindow"));
    // Glyph displays fill their file combos from the browser's open files.
    QZEBffOpenFiles::setSource([this] { return mainWindow() ? mainWindow()->fileNodes() : QList<QZEBffFile*>(); },
                               window->openAction);
    window->show();

    // The GUI library has taken its own options out of argc and argv.
    for (int i = 1; i < argc; ++i)
        if (mainWindow())
            mainWindow()->openPath(QString::fromLocal8Bit(argv[i]));
}

KestoApplication::~KestoApplication()
{
    // The dictionary is a child of the application and goes with it.
    QZEBff::nodeDictionary = nullptr;
    // The source function captured this application, so it must not be left in place once the
    // object is gone.
    QZEBffOpenFiles::setSource({}, nullptr);
    QZEBffBrowserWidget::setGlyphEditorCloser({});
}

QWidget* KestoApplication::openGlyfCopyTool(KestoMainWindow* window, QZEBffFile*, int, int, bool)
{
    // The main window is the parent, so the tool goes when it does, though the Qt::Window flag
    // gives it a window of its own. The file and indexes are ignored; they are there to fit the
    // signature of a tool opener.
    auto* tool = new OTFGlyfCopyTool(window, Qt::Window);
    tool->setAttribute(Qt::WA_DeleteOnClose);
    tool->show();
    return tool;
}

QWidget* KestoApplication::openGlyphEditor(KestoMainWindow*, QZEBffFile* file, int fontIndex, int charIndex, bool)
{
    // The main window lets only files with the font interface and a valid
    // font index through; the check stays for direct callers.
    auto* font = dynamic_cast<QZEBffFont*>(file);
    // The cast gives null both for a null file and for one without the font interface, so this
    // single test covers both.
    if (!font || fontIndex < 0)
        return nullptr;
    auto* editor = new KestoCharacterMainWindow(nullptr, {});
    editor->setFontInfo(file, uint(fontIndex));
    // The editor is told a glyph id, not the character index that came in; the font translates
    // between them for the given font index.
    editor->setCharInfo(uint(font->glyphIdOf(uint(charIndex), uint(fontIndex))));
    editor->readWriteSettings(false);
    connect(file, &QObject::destroyed, editor, &QWidget::close);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}

// Tests a file without making a node or posting a message itself. The contents are checked only
// for the two kinds that createFileNode also accepts, so the two lists must stay alike.
bool KestoApplication::isSupportedFile(const QString& path)
{
    const int kind = QZEBff::fileKind(path);
    if (kind != 9 && kind != 10)
        return false;
    return QZEBff::checkFile(path, kind, 1);
}

QStringList KestoApplication::getOpenFileNames()
{
    const QString start =
        QZEBSettings::value(QStringLiteral("/directory/font"), QDir::current().absolutePath())
            .toString();
    QString selected = allFontsFilter();
    const QStringList names = QZEBDialogs::getOpenFileNames(
        activeWindow(), tr("Select one or more files to open"), start, fontFilterList(),
        &selected);
    // A canceled dialog returns no names and leaves the remembered directory as it was. Otherwise
    // the first name's directory stands for the whole choice.
    if (!names.isEmpty())
        QZEBSettings::setValue(QStringLiteral("/directory/font"),
                               QFileInfo(names.first()).absolutePath());
    return names;
}

QString KestoApplication::getSaveFileName(QZEBffFile* file)
{
    // The dialog changes this to the filter the user ends with, and withSuffixOf then reads it.
    // Without a file there is no suffix to fall back on, so "copy" under the filter of all fonts
    // stays "copy".
    QString selected = file ? saveFilterFor(file->filePath) : allFontsFilter();
    const QString name = QZEBDialogs::getSaveFileName(activeWindow(), tr("Enter file name to save under"),
                                                      file ? file->filePath : QString(), fontFilterList(),
                                                      &selected);
    return withSuffixOf(name, selected, file ? file->filePath : QString());
}

QZEBffFile* KestoApplication::createFileNode(const QString& path)
{
    const int kind = QZEBff::fileKind(path);
    if (kind >= 3 && kind != 9 && kind != 10) {
        // The kind follows the suffix alone: say which ones open, so that a
        // font under another name can be renamed.
        postMessage(tr("[ERROR] Format of file \"%1\" not supported: the program opens fonts named .otf, .ttf or "
                       ".otb and collections named .ttc.")
                        .arg(path),
                    true);
        return nullptr;
    }
    // Only kinds below 3 still get in here, since the block above has returned for the other
    // unsupported ones. Their message is left to reportFileKind.
    if (kind != 9 && kind != 10) {
        QZEBff::reportFileKind(path, kind);
        return nullptr;
    }
    QZEBffFile* node = fileNodeFactory()(path);
    if (!node)
        return nullptr;
    // A factory may hand over a node that is loaded already; it is not loaded a second time.
    if (!node->isLoaded())
        node->load();
    // A node without children after loading has nothing to show and counts as a failure. It is
    // deleted here because the caller gets only null; a node that is returned passes to the
    // caller.
    if (node->childCount() == 0) {
        delete node;
        return nullptr;
    }
    return node;
}

void KestoApplication::importFile(QZEBffFile* file, const QZEBffSelection& selection)
{
    const TransferCommand command{
        "/filter/import",
        false,
        tr("Select file to import"),
        tr("[NOTE] Import file canceled by user."),
        tr("[NOTE] Import Zebwerk character layout file \"%1\"."),
        tr("[ERROR] Failed to import Zebwerk character layout file \"%1\" to selection \"%2\"."),
        tr("[NOTE] Import Adobe FDK feature file \"%1\"."),
        tr("[ERROR] Hatch Features, %1."),
        &QZEBffNode::importFrom,
        &ImportFeatureFile,
    };
    transferFile(command, file, selection);
}

void KestoApplication::exportFile(QZEBffFile* file, const QZEBffSelection& selection)
{
    const TransferCommand command{
        "/filter/export",
        true,
        tr("Select file to export"),
        tr("[NOTE] Exort file canceled by user."),
        tr("[NOTE] Export Zebwerk character layout file \"%1\"."),
        tr("[ERROR] Failed to export Zebwerk character layout file \"%1\" from selection \"%2\"."),
        tr("[NOTE] Export Adobe FDK feature file \"%1\"."),
        tr("[ERROR] Export Features failure : %1."),
        &QZEBffNode::exportTo,
        &ExportFeatureFile,
    };
    transferFile(command, file, selection);
}

void KestoApplication::transferFile(const TransferCommand& command, QZEBffFile* file,
                                    const QZEBffSelection& selection)
{
    const QString filterKey = QString::fromLatin1(command.filterKey);
    // The filter of the last transfer also picks the start directory, as each format remembers its
    // own. Import and export keep separate filters but share these directories. A remembered text
    // equal to neither filter leaves the start at the current directory.
    const QString lastFilter = QZEBSettings::value(filterKey, chaFilter()).toString();
    QString start = QDir::current().absolutePath();
    if (lastFilter == chaFilter())
        start = QZEBSettings::value(QStringLiteral("/directory/cha"), start).toString();
    else if (lastFilter == feaFilter())
        start = QZEBSettings::value(QStringLiteral("/directory/fea"), start).toString();

    const QString filters = chaFilter() + QStringLiteral(";;") + feaFilter();
    QString selected = lastFilter;
    const QString fileName =
        command.save
            ? QZEBDialogs::getSaveFileName(activeWindow(), command.caption, start, filters, &selected)
            : QZEBDialogs::getOpenFileName(activeWindow(), command.caption, start, filters, &selected);
    // Returns before any setting is written, so a canceled transfer changes neither the remembered
    // filter nor the directory.
    if (fileName.isEmpty()) {
        postMessage(command.cancelNote, true);
        return;
    }

    const char* selectionPath = selection.nodepath() ? selection.nodepath() : "";
    QZEBffNode* target = file ? file->findNode(selectionPath) : nullptr;
    const QString directory = QFileInfo(fileName).absolutePath();

    // A typed suffix that names a kind decides; otherwise the chosen filter.
    // The dialog opens with the filter of the last transfer, so a name typed
    // as "x.cha" after a feature export must not become a feature file.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("cha"))
        selected = chaFilter();
    else if (suffix == QLatin1String("fea"))
        selected = feaFilter();
    if (selected == chaFilter()) {
        postMessage(command.chaNote.arg(fileName), true);
        // Filter and directory are stored before the transfer is tried, so a failed one is
        // remembered too and the next dialog opens at the same place.
        QZEBSettings::setValue(filterKey, chaFilter());
        QZEBSettings::setValue(QStringLiteral("/directory/cha"), directory);
        // A selection that led to no node is reported with the same message as an operation that
        // failed. The member pointer calls importFrom or exportTo on the selected node itself.
        if (!target || !(target->*command.nodeOperation)(fileName, "cha"))
            postMessage(command.chaError.arg(fileName, QString::fromLatin1(selectionPath)), true);
        return;
    }

    postMessage(command.feaNote.arg(fileName), true);
    QZEBSettings::setValue(filterKey, feaFilter());
    QZEBSettings::setValue(QStringLiteral("/directory/fea"), directory);
    // Unlike a character layout file, a feature file is not applied to the selected node: the
    // target only serves to find the font's main node and its index.
    QZEBffXNode mainNode(QZEBffOTF::mainNodeOf(target, 0));
    const int fontIndex = target ? QZEBffOTF::fontIndexOf(target) : 0;
    const QString error = command.featureTool(mainNode, fontIndex, fileName);
    if (!error.isEmpty())
        postMessage(command.feaError.arg(error), true);
}

bool KestoApplication::isDisplayWidget(QWidget* widget)
{
    return qobject_cast<OTFFontDisplay*>(widget) != nullptr;
}

bool KestoApplication::isDisplayEditor(QZEBffEditor* editor)
{
    return editor && qobject_cast<OTFFontDisplay*>(editor->widget());
}

QByteArray KestoApplication::displayNodePath(QZEBffEditor*)
{
    return QByteArray("/");
}

// The display is made without a font, which updateDisplay sets later. It is a child of the
// editor's parent widget rather than of the editor, and placeWidget puts it in position.
QWidget* KestoApplication::createDisplay(QZEBffEditor* editor)
{
    if (!editor)
        return nullptr;
    auto* display = new OTFFontDisplay(editor->parentWidget(), {});
    editor->placeWidget(editor->parentWidget(), display);
    connect(display, &OTFFontDisplay::focusChanged, editor, &QZEBffEditor::updateFocus);
    // Requests for a glyph view are connected only if the main window is of this class; with
    // another or none the display still works, but takeNode leads nowhere.
    if (auto* window = qobject_cast<KestoMainWindow*>(mainWindow()))
        connect(display, &OTFFontDisplay::takeNode, window, &KestoMainWindow::makeGlyphViewWindow);
    connect(display, &OTFFontDisplay::selectNode, display,
            [display](QZEBffFile*, const char*) { display->setFocus(); });
    return display;
}

QSplashScreen* KestoApplication::showSplash(const QPixmap& pixmap)
{
    // The splash screen has no parent and does not delete itself, so the caller owns it. With a
    // main window, finish closes it once that window is shown; without one it stays up until the
    // caller closes it.
    auto* splash = new QSplashScreen(pixmap);
    splash->show();
    splash->raise();
    if (QWidget* window = mainWindow())
        splash->finish(window);
    return splash;
}

// Paths number the fonts of a collection from 1, indexes count from 0: "/TTC/OTF3/glyf" captures
// "3" and gives 2. A path that does not begin this way gives 0, the only font of a plain file.
int KestoApplication::fontIndexOfPath(const QByteArray& nodePath)
{
    static const QRegularExpression pattern(QStringLiteral("^/TTC/OTF([0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(nodePath));
    if (!match.hasMatch() || match.captured(1).isEmpty())
        return 0;
    return match.captured(1).toInt() - 1;
}

// Needs both a font file behind the editor and a font display in it; if either is absent, what is
// shown stays unchanged.
void KestoApplication::updateDisplay(QZEBffEditor* editor)
{
    if (!editor)
        return;
    QZEBffOTF* font = QZEBffOTF::fontFileOf(editor->file());
    auto* display = qobject_cast<OTFFontDisplay*>(editor->widget());
    if (!font || !display)
        return;
    display->setOTF(font, uint(fontIndexOfPath(editor->nodePath())));
}

// False means that the editor holds no font display, not that printing went wrong: the outcome of
// print is not looked at.
bool KestoApplication::printDisplay(QZEBffEditor* editor)
{
    auto* display = editor ? qobject_cast<OTFFontDisplay*>(editor->widget()) : nullptr;
    if (!display)
        return false;
    display->print();
    return true;
}

QZEBffSelection KestoApplication::displaySelection(QZEBffEditor* editor)
{
    auto* display = editor ? qobject_cast<OTFFontDisplay*>(editor->widget()) : nullptr;
    if (!display)
        return QZEBffSelection();
    // The reverse of updateDisplay: there the node path chooses the font, here the font now shown
    // gives the path of its main node.
    const QByteArray path =
        QZEBffOTF::mainNodePathOf(editor->file(), int(display->fontIndex()));
    return QZEBffSelection(path.constData());
}

void KestoApplication::doPreferencesDialog()
{
    KESTOPreferencesDialog dialog(nullptr, {});
    QZEBDialogs::execDialog(&dialog);
}
