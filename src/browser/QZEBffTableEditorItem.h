// One cell of the struct and list tables: its text with what it shows (value,
// caption, description ...) and, for a value, the value's type, display mode
// and length.
#pragma once

#include "datatree/QZEBff.h"

#include <QTableWidgetItem>

class QZEBffTableEditorItem : public QTableWidgetItem, public QZEBff
{
public:
    // Cell kinds.
    static constexpr int KindElementNumber = 1;
    static constexpr int KindValue = 2;
    static constexpr int KindDescription = 3;
    static constexpr int KindCaption = 4;
    static constexpr int KindMissingField = 5;
    static constexpr int KindTypeName = 6;
    static constexpr int KindName = 7;
    // Display modes.
    static constexpr int ModeDecimal = 1;
    static constexpr int ModeHex = 2;

    QZEBffTableEditorItem(const QString& text, int type, int kind, int valueType, int mode, int length);

    int valueType() const { return m_valueType; }
    int displayMode() const { return m_mode; }
    int length() const { return m_length; }
    int cellKind() const { return m_kind; }

private:
    int m_valueType;
    int m_mode;
    int m_length;
    int m_kind;
};
