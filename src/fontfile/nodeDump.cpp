#include "fontfile/nodeDump.h"

#include "app/postMessage.h"
#include "datatree/QZEBffNode.h"
#include "dumper/dump_frame.h"

#include <QCoreApplication>

void dumpNodeListing(QZEBffNode* node, SfntFont* font, const char* fileName, const NodeListing& listing)
{
    int rc = SFNT_ERR_BAD_DATA;
    if (font) {
        rc = dumpListingHeader(font, fileName);
        if (rc == 0)
            rc = listing(font, fileName);
    }
    if (rc != 0)
        postMessage(QCoreApplication::translate("QZEBffOTF", "[ERROR] Node \"%1\" : ttdump(...,\"%2\") failed with error code %3.")
                        .arg(QString::fromLatin1(node->nodePath()), QString::fromLocal8Bit(fileName),
                             QString::number(rc & 0xffff)),
                    true);
}
