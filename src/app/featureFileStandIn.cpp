// Weak stand-ins for the feature-file commands until the font tools provide
// them; a strong definition elsewhere in the program replaces these.
#include "app/featureFileTools.h"
#include "datatree/QZEBffXNode.h"

#include <QObject>

namespace {
QString featureFileStandIn(QZEBffXNode& mainNode)
{
    if (!mainNode.node())
        return QObject::tr("missing OTF main node");
    return QObject::tr("feature files are not supported yet");
}
} // namespace

__attribute__((weak)) QString ExportFeatureFile(QZEBffXNode& mainNode, int, const QString&)
{
    return featureFileStandIn(mainNode);
}

__attribute__((weak)) QString ImportFeatureFile(QZEBffXNode& mainNode, int, const QString&)
{
    return featureFileStandIn(mainNode);
}
