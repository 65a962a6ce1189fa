#include "layouttables/layoutTableNodes.h"

#include "fontfile/QZEBffOTFTableFactory.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "layouttables/layoutSubstitutionNodes.h"
#include "sfnt/sfnt_base.h"

void registerLayoutTableNodes()
{
    const auto makeLayout = [](QZEBffNode* parent, const char* name, int access) -> QZEBffOTFTabNode* {
        return new QZEBffLayoutTableNode(parent, name, access);
    };
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("GPOS"), makeLayout);
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("GSUB"), makeLayout);
    registerLayoutSubstitutionAndContextNodes();
}
