#include "featuretools/featureImport.h"

#include "app/QZEBDialogs.h"
#include "app/QZEBProgress.h"
#include "app/featureFileTools.h"
#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffXNode.h"
#include "featuretools/OTFFeatureImportDialog.h"
#include "featuretools/featureCompiler.h"
#include "featuretools/featureExport.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_font.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

const char* const kRowTags[4] = {"BASE", "GDEF", "GPOS", "GSUB"};

uint32_t tagOf(const char* text)
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// The compiler's messages as the program's messages: a complete line ends
// the message, a piece continues it.
int postCompilerMessage(int kind, const char* text)
{
    return printMessage(text, kind == 0);
}

// The name-to-GID file the compiler reads, with the names the export
// writes: the font's own names can hold blanks or line feeds, which the
// file's line format cannot carry, and can repeat.
bool writeCompilerNameToGid(QZEBffOTFMainNode* main, const QString& path)
{
    std::vector<std::string> names;
    if (!FeaFontCompilerGlyphNames(main, &names))
        return false;
    QByteArray text;
    for (size_t i = 0; i < names.size(); ++i)
        text += QByteArray::number(qulonglong(i)) + "; " + QByteArray::fromStdString(names[i]) + '\n';
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size() && out.flush();
}

} // namespace

QList<SfntTableEntry> chooseImportTables(QZEBffOTFMainNode* mainNode, SfntFont* stub)
{
    QList<SfntTableEntry> chosen;
    OTFFeatureImportDialog dialog;
    for (int r = 0; r < 4; ++r) {
        SfntTableEntry* entry = nullptr;
        const bool present = stub && SfntFindTable(stub, tagOf(kRowTags[r]), &entry) && entry;
        QCheckBox* box = dialog.checkBox(r);
        if (mainNode && mainNode->findNode(kRowTags[r]))
            box->setText(QObject::tr("Replace '%1' table with imported version.").arg(QLatin1String(kRowTags[r])));
        const QSignalBlocker blocker(box);
        box->setChecked(present);
        box->setEnabled(present);
    }
    dialog.updateAcceptable();
    if (QZEBDialogs::execDialog(&dialog) != QDialog::Accepted) {
        postMessage(QObject::tr("[NOTE] Import feature file canceled by user."), true);
        return chosen;
    }
    for (int r = 0; r < 4; ++r) {
        SfntTableEntry* entry = nullptr;
        if (dialog.checkBox(r)->isChecked() && stub && SfntFindTable(stub, tagOf(kRowTags[r]), &entry) && entry)
            chosen << *entry;
    }
    return chosen;
}

QString ImportFeatureFile(QZEBffXNode& mainNode, int fontIndex, const QString& fileName)
{
    // The two work files live in a folder of this run's own, so that no other
    // user or earlier run can put a stub font where this run reads one.
    QTemporaryDir work;
    if (!work.isValid())
        return QObject::tr("failed to create a temporary folder for the feature compiler");
    const QString directory = QDir(work.path()).absolutePath();
    const QString nameToGid = directory + QStringLiteral("/name2gid.txt");
    const QString stubPath = directory + QStringLiteral("/features.otf");

    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(mainNode.validate(), fontIndex);
    if (!main)
        return QObject::tr("missing OTF main node");
    if (!writeCompilerNameToGid(main, nameToGid))
        return QObject::tr("failed to create intermediate name to glyph index lookup file %1").arg(nameToGid);

    // A large feature file compiles for seconds: the compile shows its
    // progress, can be cancelled and lets the windows paint meanwhile.
    int code = 1;
    bool cancelled = false;
    {
        QZEBProgress progress(QObject::tr("Compiling the feature file ..."));
        FeatureSetProgressCallback([&progress] { return progress.step(); });
        code = FeatureStubCompile(nullptr, QFile::encodeName(directory + QLatin1Char('/')).constData(),
                                  QFile::encodeName(fileName).constData(), nullptr,
                                  QFile::encodeName(nameToGid).constData(), &postCompilerMessage);
        FeatureSetProgressCallback(nullptr);
        cancelled = progress.wasCanceled();
    }
    if (cancelled) {
        postMessage(QObject::tr("[NOTE] Import feature file canceled by user."), true);
        return QString();
    }
    if (code != 0)
        return QObject::tr("feature file \"%1\" failed with error code %2").arg(fileName).arg(code);
    // The windows ran while the compiler did: the font may have gone.
    main = QZEBffOTF::mainNodeOf(mainNode.validate(), fontIndex);
    if (!main)
        return QObject::tr("missing OTF main node");

    const QByteArray path = main->nodePath();
    const QZEBffSelection selection(path.constData());
    SfntFont* stub = nullptr;
    SfntRead(&stub, QFile::encodeName(stubPath).constData()); // a stub has no 'head': 7010 is expected
    if (!stub)
        return QObject::tr("failed to read the compiled feature stub font %1").arg(stubPath);

    const QList<SfntTableEntry> chosen = chooseImportTables(main, stub);
    for (const SfntTableEntry& table : chosen) {
        char tagText[5] = {};
        SfntTagToString(table.tag, tagText);
        const QString tag = QString::fromLatin1(tagText);
        QZEBClipboard clipboard;
        const QByteArray format = path + '/' + QByteArray(tagText, 4);
        clipboard.setData(nullptr, int(table.length), format.constData());
        char* storage = nullptr;
        unsigned length = 0;
        clipboard.lastData(&storage, &length);
        if (storage && length == table.length && table.data) {
            postMessage(main->findNode(tagText)
                            ? QObject::tr("[NOTE] Replacing '%1' table with imported version.").arg(tag)
                            : QObject::tr("[NOTE] Adding imported version of '%1' table.").arg(tag),
                        true);
            std::memcpy(storage, table.data, table.length);
            main->paste(&clipboard, selection, 0, false);
        } else {
            postMessage(QObject::tr("[ERROR] Failed to replace '%1' table with imported version.").arg(tag), true);
        }
        clipboard.clear();
    }
    if (!chosen.isEmpty())
        main->fixup(selection, 1, true);
    SfntFree(&stub);
    return QString();
}
