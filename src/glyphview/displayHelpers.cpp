/*
 * Shared helpers that fill combo boxes, build window titles, and read box scales and numbers from
 * the data tree. File combos store the position in the open file list as item data, and selection
 * and lookup go through that position, so a combo has to be refilled when the list changes.
 * Helpers that refill or reset a control block its signals, so callers update dependent views
 * themselves.
 */
#include "glyphview/displayHelpers.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/QZEBffOpenFiles.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

constexpr int WriteAccess = 2;
constexpr double unknownBoxScale = 1.333;

QString tr(const char* text) { return QCoreApplication::translate("QZEBffDisplay", text); }

QZEBffFont* fontOf(QZEBffFile* file)
{
    // Both the file kind and the cast have to agree; otherwise the result is null and callers
    // treat the file as having no fonts.
    return file && file->fileKind() >= 4 && file->fileKind() <= 10 ? dynamic_cast<QZEBffFont*>(file) : nullptr;
}

QString readOnlyMark(QZEBffFile* file)
{
    return file && !(file->access() & WriteAccess) ? tr(" (read only)") : QString();
}

} // namespace

// Lists the font names of a file and selects one; -1 stands for the first. Without a font the
// combo and its label are hidden.
void fillFontIndexCombo(QComboBox* combo, QWidget* label, QZEBffFile* file, int current)
{
    bool visible = false;
    if (combo) {
        // Clearing and refilling would otherwise report index changes that no user made.
        const QSignalBlocker quiet(combo);
        combo->clear();
        QZEBffFont* font = fontOf(file);
        if (font && font->fontCount() >= 0) {
            for (int i = 0; i < font->fontCount(); ++i)
                combo->addItem(font->fontName(unsigned(i)));
            if (current == -1)
                current = 0;
            if (current >= 0 && current < combo->count())
                combo->setCurrentIndex(current);
            visible = true;
        }
        // A single font is shown but leaves nothing to choose, so the combo is disabled.
        combo->setEnabled(combo->count() > 1);
        combo->setVisible(visible);
    }
    if (label)
        label->setVisible(combo && visible);
}

// Gives the font box height and width relative to the em, with 5 percent added. For an em of 1000
// and y from -200 to 900 the height is 1100 * 1.05 / 1000 = 1.155. Either output pointer may be
// null.
void fontBoxScale(QZEBffFile* file, unsigned fontIndex, double* height, double* width)
{
    double h = unknownBoxScale, w = unknownBoxScale;
    if (QZEBffFont* font = fontOf(file)) {
        double em = 0, x0, y0, x1, y1, a, d, ta, td, wa, wd;
        int properties = 0;
        // The metrics are used only if the call succeeds and the em is not 0; otherwise both
        // results keep the default scale.
        if (font->fontMetrics(fontIndex, &em, &x0, &y0, &x1, &y1, &a, &d, &ta, &td, &wa, &wd, &properties) && em != 0) {
            h = (y1 - y0) * 1.05 / em;
            w = (x1 - x0) * 1.05 / em;
        }
    }
    if (height)
        *height = h;
    if (width)
        *width = w;
}

// Builds a title such as "App Prefix - a.ttf (read only) - 36 - A". A charIndex of -1 leaves out
// the glyph number and name.
QString glyphWindowTitle(const QString& prefix, QZEBffFile* file, unsigned fontIndex, int charIndex)
{
    QString title = QCoreApplication::applicationName();
    if (!prefix.isEmpty())
        title += QLatin1Char(' ') + prefix;
    title += QStringLiteral(" - ") + (file ? QFileInfo(file->filePath).fileName() : tr("no file"));
    title += readOnlyMark(file);
    if (charIndex != -1) {
        title += QStringLiteral(" - ") + QString::number(charIndex);
        if (QZEBffFont* font = fontOf(file)) {
            const char* name = font->glyphName(unsigned(charIndex), fontIndex);
            title += QStringLiteral(" - ") + QString::fromLatin1(name ? name : "");
        }
    }
    return title;
}

void setFollowingWindowTitle(QWidget* window, QZEBffFile* file, const std::function<QString()>& title)
{
    if (!window)
        return;
    window->setWindowTitle(title());
    // One follower per window, a child of it: it goes with the window, and
    // its connection with the file.
    static const QString followerName = QStringLiteral("fileTitleFollower");
    // Deleting the previous follower cuts its connection, so a file shown earlier can no longer
    // change this title. This happens for a null file too, and the title set above then stays.
    delete window->findChild<QObject*>(followerName, Qt::FindDirectChildrenOnly);
    if (!file)
        return;
    auto* follower = new QObject(window);
    follower->setObjectName(followerName);
    QObject::connect(file, &QZEBffFile::filePathChanged, follower,
                     [window, title] { window->setWindowTitle(title()); });
}

void setDisplayWindowTitle(QWidget* window, const QString& title, QZEBffFile* file)
{
    // The lambda reads the path and the access mark each time it runs, so a renamed file gets a
    // fresh title.
    setFollowingWindowTitle(window, file, [title, file] {
        QString text = QCoreApplication::applicationName() + QLatin1Char(' ') + title;
        if (file)
            text += QStringLiteral(" - ") + QFileInfo(file->filePath).fileName() + readOnlyMark(file);
        return text;
    });
}

// Returns true only when the text was found. Choosing the fallback index still returns false, and
// a negative fallback leaves the selection as it is.
bool selectComboItem(QComboBox* combo, const QString& text, int fallback)
{
    if (!combo)
        return false;
    if (!text.isEmpty())
        for (int i = combo->count() - 1; i >= 0; --i)
            if (combo->itemText(i) == text) {
                combo->setCurrentIndex(i);
                return true;
            }
    if (fallback >= 0)
        combo->setCurrentIndex(fallback);
    return false;
}

void fillFileCombo(QComboBox* combo, const QList<QZEBffFile*>& files)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    // Has to be read before clear; the same path is selected again afterwards, or the first entry
    // if it is gone.
    const QString current = combo->currentText();
    combo->clear();
    for (int i = 0; i < files.size(); ++i)
        combo->addItem(files[i] ? files[i]->filePath : QString(), i);
    selectComboItem(combo, current, 0);
}

int selectFileInCombo(QComboBox* combo, QZEBffFile* file)
{
    if (!combo || !file)
        return -1;
    const int position = int(QZEBffOpenFiles::files().indexOf(file));
    if (position < 0)
        return -1;
    // Searches by stored position rather than by row or text. The result is the row, or -1 if the
    // combo has no entry for the file.
    const int item = combo->findData(position, Qt::UserRole);
    if (item >= 0)
        combo->setCurrentIndex(item);
    return item;
}

QZEBffFile* fileOfCombo(QComboBox* combo, int index)
{
    if (!combo || combo->count() == 0)
        return nullptr;
    // An index of -1 asks for the current entry, which is itself -1 when nothing is selected; the
    // range check below catches that.
    if (index == -1)
        index = combo->currentIndex();
    if (index < 0 || index >= combo->count())
        return nullptr;
    bool ok = false;
    const int position = combo->itemData(index, Qt::UserRole).toInt(&ok);
    const QList<QZEBffFile*> files = QZEBffOpenFiles::files();
    // Item data that is not a number, or a position past the end of the present list, gives null.
    return ok && position >= 0 && position < files.size() ? files[position] : nullptr;
}

void updateFileCombo(QComboBox* combo) { fillFileCombo(combo, QZEBffOpenFiles::files()); }

void connectOpenFileButton(QObject* button)
{
    QAction* open = QZEBffOpenFiles::openAction();
    if (!button || !open)
        return;
    // The string form accepts any object with a clicked() signal. A second call for the same
    // button would connect it again and trigger the action twice per click.
    QObject::connect(button, SIGNAL(clicked()), open, SLOT(trigger()));
}

// Gathers unsigned numbers from a node: the named field of each list element, the number of a
// single value node, or the named field of another node. With append set, the values are added
// after those already there.
void collectListValues(std::vector<unsigned>& values, QZEBffNode* node, const char* field, bool append)
{
    if (!append)
        values.clear();
    auto* list = qobject_cast<QZEBffList*>(node);
    if (list && field) {
        // selectElement moves the list to element i and ends the loop when it fails. Elements
        // whose field can't be read are skipped, so an index in values need not match the
        // element's index.
        for (unsigned i = 0; list->selectElement(i); ++i) {
            bool ok = false;
            const int v = QZEBff::integerAt(list, field, &ok, 3);
            if (ok)
                values.push_back(unsigned(v));
        }
        return;
    }
    auto* value = qobject_cast<QZEBffValue*>(node);
    if (!node || value || !field) {
        // A value node is read directly, whatever the field name; real numbers and non-numbers add
        // nothing. A negative integer wraps, so -1 becomes the largest unsigned value.
        if (value && QZEBffValue::isNumber(value) && !QZEBffValue::isReal(value))
            values.push_back(unsigned(value->integer()));
        return;
    }
    bool ok = false;
    const int v = QZEBff::integerAt(node, field, &ok, 3);
    if (ok)
        values.push_back(unsigned(v));
}

void resetIndexSlider(QAbstractSlider* slider, int count)
{
    if (!slider)
        return;
    const QSignalBlocker quiet(slider);
    // Indices start at 0, so 5 entries give a maximum of 4. With one entry or none the maximum is
    // 0 and the slider is disabled.
    slider->setMaximum(count > 0 ? count - 1 : 0);
    slider->setValue(0);
    slider->setEnabled(count > 1);
}
