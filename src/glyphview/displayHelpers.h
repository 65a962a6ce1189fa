// Chores the viewer and tool windows share: window titles naming the
// application, the file and its write protection; combo boxes of the open
// files and of the fonts of a collection; a button that opens another file;
// index sliders; combo items by text; the font box scale; one integer field
// collected over the elements of a list node. Every function accepts null
// pointers and then does nothing or returns its empty result.
#pragma once

#include <functional>

#include <QList>
#include <QString>

#include <vector>

class QAbstractSlider;
class QComboBox;
class QObject;
class QWidget;
class QZEBffFile;
class QZEBffNode;

void fillFontIndexCombo(QComboBox* combo, QWidget* label, QZEBffFile* file, int current);
void fontBoxScale(QZEBffFile* file, unsigned fontIndex, double* height, double* width);
// The glyph is named as the font fontIndex of the file names it: in a
// collection each font has names of its own.
QString glyphWindowTitle(const QString& prefix, QZEBffFile* file, unsigned fontIndex, int charIndex);
// Both set the title and keep it: when the file is saved under another name,
// the title is made again (a window follows one file, the last one given).
void setDisplayWindowTitle(QWidget* window, const QString& title, QZEBffFile* file);
void setFollowingWindowTitle(QWidget* window, QZEBffFile* file, const std::function<QString()>& title);
void fillFileCombo(QComboBox* combo, const QList<QZEBffFile*>& files);
int selectFileInCombo(QComboBox* combo, QZEBffFile* file);
QZEBffFile* fileOfCombo(QComboBox* combo, int index);
void updateFileCombo(QComboBox* combo);
void connectOpenFileButton(QObject* button);
void collectListValues(std::vector<unsigned>& values, QZEBffNode* node, const char* field, bool append);
void resetIndexSlider(QAbstractSlider* slider, int count);
bool selectComboItem(QComboBox* combo, const QString& text, int fallback);
