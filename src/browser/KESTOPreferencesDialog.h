// The preferences dialog: an options tree beside a stack of option pages. Its
// pages edit the look of the edited and the background glyph of the glyph
// editor; applying stores both and tells every listener through the
// application's prefsChanged().
#pragma once

#include "ui_KESTOPreferencesDialog.h"

#include <QDialog>
#include <map>

class QTreeWidgetItem;
class QZEBCharSettingsSetup;

class KESTOPreferencesDialog : public QDialog, public Ui::KESTOPreferencesDialog
{
    Q_OBJECT

public:
    explicit KESTOPreferencesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~KESTOPreferencesDialog() override;

    enum Page { EmptyPage = 0, ForegroundPage = 1, BackgroundPage = 2 };

    QZEBCharSettingsSetup* foregroundPage() const { return m_foreground; }
    QZEBCharSettingsSetup* backgroundPage() const { return m_background; }

signals:
    void prefsChanged();

public slots:
    void applySettings();
    void updateOptions();
    void setToDefault();
    void setToCurrent();

private:
    void createOptionsTree();
    void createOptionPages();
    void showSelectedPage();
    void updateTitle();
    void syncSettings(bool save);
    int pageOf(QTreeWidgetItem* item);
    // The page's stored style (or its preset) shown on it.
    void showStoredStyle(int page);
    void showPreset(int page);

    std::map<QTreeWidgetItem*, int> m_pages;
    QZEBCharSettingsSetup* m_foreground = nullptr;
    QZEBCharSettingsSetup* m_background = nullptr;
};
