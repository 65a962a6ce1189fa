/*
 * Builds a table cell, passing text and type to QTableWidgetItem and keeping the rest for the
 * getters.
 */
#include "browser/QZEBffTableEditorItem.h"

QZEBffTableEditorItem::QZEBffTableEditorItem(const QString& text, int type, int kind, int valueType, int mode,
                                             int length)
    : QTableWidgetItem(text, type)
    , m_valueType(valueType)
    , m_mode(mode)
    , m_length(length)
    , m_kind(kind)
{
}
