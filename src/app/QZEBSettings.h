// The process-wide settings store: one QSettings object, made on first use
// (after the application has set its organisation and application names),
// and "sync" operations that save (save set) or restore a widget's state
// under a key, so that a window writes one routine for both directions.
#pragma once

#include <QString>
#include <QVariant>

class QColor;
class QMainWindow;
class QSettings;
class QSplitter;
class QWidget;

// Number of colours of the glyph colour scheme; the show flags follow them.
inline constexpr int QZEBCharacterColourCount = 21;

// The glyph colour scheme as the store keeps it: 21 colours, then the show
// flags.
struct QZEBCharacterScheme {
    QColor* colours;   // QZEBCharacterColourCount entries
    int* showFlags;
};

class QZEBSettings
{
public:
    QZEBSettings() = default;
    ~QZEBSettings();
    QZEBSettings(const QZEBSettings&) = delete;
    QZEBSettings& operator=(const QZEBSettings&) = delete;

    static bool contains(const QString& key);
    static QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    static void setValue(const QString& key, const QVariant& value);

    static void syncWindowState(const QString& key, QMainWindow* window, bool save);
    static void syncGeometry(const QString& key, QWidget* widget, bool save);
    static void syncSplitter(const QString& key, QSplitter* splitter, bool save);
    static void syncColor(const QString& key, QColor* colours, unsigned index, bool save);
    static void syncCharacterSettings(const QString& prefix, QColor* colours, int* showFlags,
                                      bool save);
    static void syncCharacterSettings(const QString& prefix, QZEBCharacterScheme scheme,
                                      bool save)
    {
        syncCharacterSettings(prefix, scheme.colours, scheme.showFlags, save);
    }

    // Key of colour `index` of the scheme ("/char/col/outline" for 2), empty
    // beyond the last.
    static QString colourKey(unsigned index);

    // The underlying store; made on first use.
    static QSettings& settings();

private:
    QSettings* m_settings = nullptr;
};
