/*
 * Builds the glyph editor window by filling the scene of its base class with a scene-rect
 * background and nineteen tools. Eight tools are created first, because each needs an init() call
 * before it is handed over. The others are created inside the array itself. One loop then
 * registers them all, so the place in the array alone decides the order.
 */
#include "glyphtools/KestoCharacterMainWindow.h"

#include "glyphtools/QZEBffFuncCharAffineTransform.h"
#include "glyphtools/QZEBffFuncCharCn.h"
#include "glyphtools/QZEBffFuncCharContourSequence.h"
#include "glyphtools/QZEBffFuncCharEdit.h"
#include "glyphtools/QZEBffFuncCharFitInView.h"
#include "glyphtools/QZEBffFuncCharHl.h"
#include "glyphtools/QZEBffFuncCharItalic.h"
#include "glyphtools/QZEBffFuncCharLoad.h"
#include "glyphtools/QZEBffFuncCharMerge.h"
#include "glyphtools/QZEBffFuncCharMirror.h"
#include "glyphtools/QZEBffFuncCharQuickMode.h"
#include "glyphtools/QZEBffFuncCharReview.h"
#include "glyphtools/QZEBffFuncCharSelect.h"
#include "glyphtools/QZEBffFuncCharSenseOfRotation.h"
#include "glyphtools/QZEBffFuncCharTDiscon.h"
#include "glyphtools/QZEBffFuncCharSetup.h"
#include "glyphtools/QZEBffFuncMainWindowTitleSetup.h"
#include "glyphtools/QZEBffFuncPrint.h"
#include "grapheditor/QZEBFuncView.h"
#include "grapheditor/QZEBSceneRectDisplay.h"
#include "grapheditor/QZEBffCharacterScene.h"

KestoCharacterMainWindow::KestoCharacterMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QZEBffCharacterMainWindow(parent, flags)
{
    QZEBffCharacterScene* glyphScene = characterScene();
    // Without a scene there is nothing to register tools with. Leaving before the first allocation
    // means that no tool is created that nobody would take.
    if (!glyphScene)
        return;
    QZEBffCharacterItem* item = glyphItem();
    glyphScene->addBackgroundItem(new QZEBSceneRectDisplay);
    auto* view = new QZEBFuncView;
    view->init();
    auto* affine = new QZEBffFuncCharAffineTransform(item);
    // init() creates the affine tool's seven actions and sets its mode to none, so it runs before
    // the tool reaches the scene.
    affine->init();
    auto* edit = new QZEBffFuncCharEdit(item);
    edit->init();
    auto* select = new QZEBffFuncCharSelect(item);
    select->init();
    auto* quick = new QZEBffFuncCharQuickMode(item);
    quick->init();
    auto* setup = new QZEBffFuncCharSetup(item);
    setup->init();
    auto* print = new QZEBffFuncPrint(item);
    print->init();
    auto* load = new QZEBffFuncCharLoad(item);
    load->init();
    auto* mirror = new QZEBffFuncCharMirror(item);
    mirror->init();
    // Function numbers 1 to 19.
    QZEBGraphicsEditorFunction* const tools[] = {
        new QZEBffFuncMainWindowTitleSetup(item),
        print,
        edit,
        setup,
        load,
        view,
        new QZEBffFuncCharFitInView(item),
        affine,
        new QZEBffFuncCharItalic(item),
        mirror,
        new QZEBffFuncCharHl(item),
        new QZEBffFuncCharCn(item),
        new QZEBffFuncCharTDiscon(item),
        new QZEBffFuncCharSenseOfRotation(item),
        new QZEBffFuncCharContourSequence(item),
        new QZEBffFuncCharMerge(item),
        new QZEBffFuncCharReview(item),
        select,
        quick,
    };
    // Registration follows the array, not the order of creation above: select is built third but
    // registered eighteenth. Moving an array entry renumbers it and the entries after it.
    for (QZEBGraphicsEditorFunction* tool : tools)
        glyphScene->addFunction(tool);
}

KestoCharacterMainWindow::~KestoCharacterMainWindow() = default;
