/*
 * Keeps one QSettings object behind static functions and moves widget state and glyph colours
 * between it and the program. The sync routines take a flag for the direction and reach the store
 * through value, setValue and contains, which in turn go through settings(), where the object is
 * created on demand. A restore that finds no stored entry leaves the widget or value as it was.
 */
#include "app/QZEBSettings.h"

#include <QColor>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace {
// The one store; its destruction at process exit writes pending changes.
QZEBSettings store;

// The position is the colour index, so reordering entries would make a colour read another one's
// stored value. If the count is raised without a new key, the last pointer is null.
const char* const colourKeys[QZEBCharacterColourCount] = {
    "/char/col/default",     "/char/col/image",        "/char/col/outline",
    "/char/col/pntstart",    "/char/col/pntanchor",    "/char/col/pntsoftanchor",
    "/char/col/pntcontrol",  "/char/col/pntnumber",    "/char/col/clsanchor",
    "/char/col/clsnumber",   "/char/col/sidebearings", "/char/col/baseline",
    "/char/col/ascdsc",      "/char/col/typoascdsc",   "/char/col/winascdsc",
    "/char/col/charbox",     "/char/col/hinting",      "/char/col/selection",
    "/char/col/infotext",    "/char/col/warntext",     "/char/col/errortext",
};
} // namespace

QZEBSettings::~QZEBSettings()
{
    delete m_settings;
    m_settings = nullptr;
}

QSettings& QZEBSettings::settings()
{
    if (!store.m_settings)
        store.m_settings = new QSettings();
    return *store.m_settings;
}

QString QZEBSettings::colourKey(unsigned index)
{
    return index < unsigned(QZEBCharacterColourCount) ? QString::fromLatin1(colourKeys[index])
                                                      : QString();
}

bool QZEBSettings::contains(const QString& key)
{
    return settings().contains(key);
}

QVariant QZEBSettings::value(const QString& key, const QVariant& defaultValue)
{
    return settings().value(key, defaultValue);
}

void QZEBSettings::setValue(const QString& key, const QVariant& value)
{
    settings().setValue(key, value);
}

void QZEBSettings::syncWindowState(const QString& key, QMainWindow* window, bool save)
{
    if (!window)
        return;
    // The state is written and read back as version 1; Qt refuses a state saved under another
    // version, and the window then keeps its present layout.
    if (save)
        setValue(key, window->saveState(1));
    else if (contains(key))
        window->restoreState(value(key).toByteArray(), 1);
}

void QZEBSettings::syncGeometry(const QString& key, QWidget* widget, bool save)
{
    // Child widgets lack the window bit and are skipped, since their parent places them.
    if (!widget || !(widget->windowType() & Qt::Window))
        return;
    if (save)
        setValue(key, widget->saveGeometry());
    else if (contains(key))
        widget->restoreGeometry(value(key).toByteArray());
}

void QZEBSettings::syncSplitter(const QString& key, QSplitter* splitter, bool save)
{
    if (!splitter)
        return;
    QList<int> sizes = splitter->sizes();
    for (int pane = 0; pane < sizes.size(); ++pane) {
        // One key for each pane: "/x" with two panes gives "/x#0" and "/x#1". A pane with no
        // stored size keeps its current one.
        const QString paneKey = QStringLiteral("%1#%2").arg(key, QString::number(pane));
        if (save)
            setValue(paneKey, sizes[pane]);
        else
            sizes[pane] = value(paneKey, sizes[pane]).toInt();
    }
    if (!save)
        splitter->setSizes(sizes);
}

void QZEBSettings::syncColor(const QString& key, QColor* colours, unsigned index, bool save)
{
    if (!colours)
        return;
    // An index of 21 or more is redirected to entry 0, so that the reference stays inside the
    // array; a restore then discards what it read.
    const bool inRange = index < unsigned(QZEBCharacterColourCount);
    QColor& colour = colours[inRange ? index : 0];
    if (save) {
        setValue(key, colour);
        return;
    }
    const QColor restored = value(key, colour).value<QColor>();
    if (inRange)
        colour = restored;
}

void QZEBSettings::syncCharacterSettings(const QString& prefix, QColor* colours, int* showFlags,
                                         bool save)
{
    const QString flagsKey = prefix + QStringLiteral("/char/showflags");
    if (showFlags) {
        if (save)
            setValue(flagsKey, *showFlags);
        else
            *showFlags = value(flagsKey, *showFlags).toInt();
    }
    // With the prefix "/a", colour 0 is kept under "/a/char/col/default".
    for (unsigned index = 0; index < unsigned(QZEBCharacterColourCount); ++index)
        syncColor(prefix + colourKey(index), colours, index, save);
}
