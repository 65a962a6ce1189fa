/*
 * Holds the one process-wide accessor table, created on first call.
 */
#include "glyphmodel/QZEBffStemHints.h"

QZEBffStemHints& QZEBffStemHints::accessors()
{
    static QZEBffStemHints table;
    return table;
}
