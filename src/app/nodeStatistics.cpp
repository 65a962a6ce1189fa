/*
 * Formats the data tree's global counters as text and writes that text to a stream. The counters
 * are read at the moment of the call, so nodes created or freed later are not reflected.
 */
#include "app/nodeStatistics.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffXNode.h"

QByteArray nodeStatisticsText()
{
    return QByteArray("*** total of findNode() calls = ") + QByteArray::number(findNodeCalls)
        + " ***\n*** total of checkpath() calls = " + QByteArray::number(QZEBffXNode::checkpathCalls)
        + " ***\n*** total of validate() calls = " + QByteArray::number(QZEBffXNode::validateCalls)
        + " ***\n*** total of new nodes = " + QByteArray::number(newNodes)
        + "\n*** total of nodes left = " + QByteArray::number(liveNodes)
        + " ***\n*** max number of nodes = " + QByteArray::number(maxNodes) + " ***\n";
}

void writeNodeStatistics(FILE* stream)
{
    const QByteArray text = nodeStatisticsText();
    fwrite(text.constData(), 1, size_t(text.size()), stream);
    // Flushed at once, so the lines do not wait in the stream's buffer.
    fflush(stream);
}
