/*
 * Loads a ChaTable from a file and keeps a map from glyph index to name beside it. read() fills
 * the table, finds the key columns and, if both the glyph and the name column exist, builds the
 * map; glyphName() afterwards answers from the map alone. The map holds the pointers ChaLookup
 * gave, not copies of the text, so m_table must stay unchanged while names are in use. A failed
 * read frees the table and leaves the keys as they were.
 */
#include "fontfile/QZEBffCharacterLayout.h"

#include <QObject>

QZEBffCharacterLayout::QZEBffCharacterLayout()
{
    ChaInit(&m_table);
}

QZEBffCharacterLayout::~QZEBffCharacterLayout()
{
    ChaFree(&m_table);
}

namespace {

QString faultText(ChaFault fault, const QString& file)
{
    // Without a default label, None and a value outside the list both reach the general message at
    // the end.
    switch (fault) {
    case ChaFault::None:
        break;
    case ChaFault::Missing:
        return QObject::tr("[ERROR] Character layout file \"%1\" does not exist.").arg(file);
    case ChaFault::NotRegular:
        return QObject::tr("[ERROR] Character layout file \"%1\" is not a regular file.").arg(file);
    case ChaFault::CannotOpen:
        return QObject::tr("[ERROR] Character layout file \"%1\" cannot be opened for reading.").arg(file);
    case ChaFault::OutOfMemory:
        return QObject::tr("[ERROR] Out of memory reading character layout file \"%1\".").arg(file);
    case ChaFault::Empty:
        return QObject::tr("[ERROR] Character layout file \"%1\" is empty.").arg(file);
    case ChaFault::Binary:
        return QObject::tr("[ERROR] Character layout file \"%1\" is not a text file.").arg(file);
    case ChaFault::NoVersion:
        return QObject::tr("[ERROR] Character layout file \"%1\" has no \"Version 002.000\" line.").arg(file);
    case ChaFault::NoStart:
        return QObject::tr("[ERROR] Character layout file \"%1\" has no \"Starttable\" line.").arg(file);
    case ChaFault::NoKeyLine:
        return QObject::tr("[ERROR] Character layout file \"%1\" has no key line (a line with \";\" "
                           "after \"Starttable\").")
            .arg(file);
    case ChaFault::NoEnd:
        return QObject::tr("[ERROR] Character layout file \"%1\" has no \"Endtable\" line.").arg(file);
    }
    return QObject::tr("[ERROR] Character layout file \"%1\" cannot be read.").arg(file);
}

} // namespace

bool QZEBffCharacterLayout::read(const char* path, QString* why)
{
    ChaFault fault = ChaFault::None;
    if (ChaRead(path, &m_table, &fault) != 0) {
        // A partial table is of no use.
        ChaFree(&m_table);
        if (why)
            *why = faultText(fault, QString::fromLocal8Bit(path ? path : ""));
        return false;
    }
    // A missing column does not fail the read: without GlyInd or PSName, namesGlyphs() is false,
    // no map is built and glyphName() gives null.
    glyIndKey = ChaKeyColumn(m_table, "GlyInd");
    uniNumKey = ChaKeyColumn(m_table, "UNINum");
    psNameKey = ChaKeyColumn(m_table, "PSName");
    if (namesGlyphs())
        indexNames();
    return true;
}

void QZEBffCharacterLayout::indexNames()
{
    // What ChaLookup would answer for each glyph: the first row, key column
    // by key column, whose PSName (in any PSName column) is not empty.
    for (int16_t k = 0; k < m_table.sNoOfKeys; ++k) {
        const ChaColumn& keys = m_table.pChaColomn[k];
        if (keys.keyId != glyIndKey || !keys.values)
            continue;
        for (int32_t row = 0; row < m_table.lNoOfEntries; ++row) {
            const int32_t glyph = static_cast<const int32_t*>(keys.values)[row];
            // The first name found wins. A glyph whose lookup gave none is not in the map yet, so
            // its next row is tried.
            if (m_names.count(glyph))
                continue;
            int16_t count = 0;
            const char* name = nullptr;
            ChaLookup(m_table, 0, psNameKey, &row, &count, &name, 1);
            if (count > 0)
                m_names.emplace(glyph, name);
        }
    }
}

const char* QZEBffCharacterLayout::glyphName(unsigned glyph) const
{
    // The limit is checked before the cast to int32_t: 4294967295 would otherwise become -1 and
    // could match a row that holds -1.
    if (!namesGlyphs() || glyph > unsigned(INT32_MAX))
        return nullptr;
    const auto found = m_names.find(int32_t(glyph));
    return found != m_names.end() ? found->second : nullptr;
}
