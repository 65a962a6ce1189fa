/*
 * Writes the font's header and then, only if that succeeded, the node's own listing, posting one
 * message on failure. A null font or missing listings fail with SFNT_ERR_BAD_DATA.
 */
#include "fontfile/nodeDump.h"

#include "app/postMessage.h"
#include "datatree/QZEBffNode.h"

#include <QCoreApplication>

namespace {
const SfntListings* installed = nullptr;
}

// Only the address is kept, so the listings must outlive every later dump.
void installNodeListings(const SfntListings& listings) { installed = &listings; }

const SfntListings* nodeListings() { return installed; }

void dumpNodeListing(QZEBffNode* node, SfntFont* font, const char* fileName, const NodeListing& listing)
{
    int rc = SFNT_ERR_BAD_DATA;
    if (font && installed) {
        rc = installed->header(font, fileName);
        if (rc == 0)
            rc = listing(font, fileName);
    }
    if (rc != 0)
        postMessage(QCoreApplication::translate("QZEBffOTF", "[ERROR] Node \"%1\" : ttdump(...,\"%2\") failed with error code %3.")
                        .arg(QString::fromLatin1(node->nodePath()), QString::fromLocal8Bit(fileName),
                             QString::number(rc & 0xffff)),
                    true);
}
