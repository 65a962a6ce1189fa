/*
 * Lists the components of one ligature and shows the current one's anchors through a single
 * "LigatureAnchor" child. The ligature row is borrowed from the list above, and the child is bound
 * straight to a component in it, so QZEBffGPOSLigatureArray::store() finds the edits in that row.
 */
#include "layouttables/QZEBffGPOSLigCompList.h"

#include "layouttables/QZEBffGPOSAnchorList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSLigCompList::QZEBffGPOSLigCompList(GPOSLigArrayRow* ligature, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "Component", access)
{
    elementNameList.append("LigatureAnchor");
    setIntern(ligature);
}

void QZEBffGPOSLigCompList::setIntern(void* ligature)
{
    ligature_ = static_cast<GPOSLigArrayRow*>(ligature);
    // A null ligature or one without components gives an empty list, which is also how the parent
    // unbinds this list.
    setCount(ligature_ && ligature_->Components ? ligature_->ComponentCount : 0);
    createFixedChildren();
    // The anchor list must not keep pointing into another ligature's row.
    if (auto* anchors = namedchild::as<QZEBffGPOSAnchorList>(this, "LigatureAnchor"))
        anchors->setIntern(nullptr);
}

void QZEBffGPOSLigCompList::createFixedChildren()
{
    // Created unbound; loadElement() points it at a component.
    namedchild::ensure<QZEBffGPOSAnchorList>(
        this, "LigatureAnchor", [&] { return new QZEBffGPOSAnchorList(nullptr, this, "LigatureAnchor", 0); });
}

bool QZEBffGPOSLigCompList::loadElement(unsigned index)
{
    // Returning false leaves the anchor list bound as it was.
    if (!ligature_ || !ligature_->Components || index >= ligature_->ComponentCount)
        return false;
    if (auto* anchors = namedchild::as<QZEBffGPOSAnchorList>(this, "LigatureAnchor"))
        anchors->setIntern(&ligature_->Components[index]);
    return true;
}

void QZEBffGPOSLigCompList::storeElement()
{
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSAnchorList>(this, "LigatureAnchor"));
}
