// The glyph run, its widgets and scroll areas, the display helpers and the
// glyph selector, on real fonts; screenshots of the windows for a person.
#include "glyphview/QZEBffCharScrollArea.h"
#include "glyphview/QZEBffCharSelector.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphview/QZEBffOpenFiles.h"
#include "glyphview/QZEBffText.h"
#include "glyphview/QZEBffTextWidget.h"
#include "glyphview/displayHelpers.h"
#include "glyphview_fonts.h"

#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "support/MessageCapture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Checks the glyph display by what can be measured: layout rectangles, item positions, signal
// counts, window titles and dark pixels. Where a font is needed it is opened first, so it is
// destroyed after the runs and widgets that hold a raw pointer to it. The helpers and the selector
// find their files through one source shared by the whole process, which OpenFiles installs and
// takes away again. Whether a glyph was reloaded is read from an anchor with this value, put on
// the glyph object beforehand.
constexpr unsigned stampValue = 0x5eed;

// Pictures go below the current directory. The results of mkpath and save are not checked, so a
// failed write does not fail a test.
void keepPicture(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral("glyphview-pictures"));
    widget.grab().save(QStringLiteral("glyphview-pictures/") + name);
}

// Counts the pixels whose grey value is below 128: black (0) counts, white (255) does not. The
// comparison adds 0 or 1 to the sum.
int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The open files the helpers and the selector see, for one test.
class OpenFiles
{
public:
    // The lambda holds its own copy of the list, but the list has only pointers, so the files must
    // outlive this object.
    explicit OpenFiles(QList<QZEBffFile*> files) { QZEBffOpenFiles::setSource([files] { return files; }, nullptr); }
    // An empty source replaces the list, so that no later test is handed pointers to files already
    // destroyed.
    ~OpenFiles() { QZEBffOpenFiles::setSource({}, nullptr); }
};

} // namespace

TEST(GlyphRunModel, EmptyRunLayoutAndCentring)
{
    QZEBffText run;
    EXPECT_EQ(run.boundsRect(), QRectF(0, 0, 1, 1));
    // The bounds of 1 by 1 get a margin of 3 on each side: 3 + 1 + 3 = 7.
    EXPECT_EQ(run.layoutRect(), QRectF(-3, -3, 7, 7));
    run.layoutFlags = 3;
    run.viewportWidth = 200;
    run.viewportHeight = 100;
    run.layoutText();
    // The empty bounds have their centre at 0.5, and half the viewport goes to each side of it:
    // 0.5 - 100 = -99.5 and 0.5 - 50 = -49.5.
    EXPECT_EQ(run.layoutRect(), QRectF(-99.5, -49.5, 200, 100));
    run.viewportWidth = -1;
    run.layoutText();
    EXPECT_EQ(run.layoutRect(), QRectF(-3, -3, 7, 7)) << "no viewport size: no centring";
    EXPECT_EQ(run.unzoomed(50), 50);
    // A zoom of 0 has no inverse; unzoomed answers 0 for it instead of an infinite value.
    run.setZoomFactor(0);
    EXPECT_EQ(run.unzoomed(50), 0);
}

TEST(GlyphRunModel, PenZoomSharingAndSaving)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffText run;
    run.setFontInfo(file.get(), 0);
    const int a = file->mainNode(0)->glyphOfCode('A');
    double lsb = 0, rsb = 0, x0 = 0, x1 = 0;
    file->glyphMetrics(0, a, &lsb, &rsb, nullptr, nullptr, &x0, nullptr, &x1, nullptr);
    // The advance is put together from the left bearing, the width of the box and the right
    // bearing, all in font units.
    const double advance = lsb + (x1 - x0) + rsb;
    run.appendGlyph(a, 0, 0, 0, 0);
    run.penY = 0;
    run.appendGlyph(a, 0, 0, 0, 0);
    ASSERT_EQ(run.items().size(), 2u);
    // The second item starts where the first one's advance ends, scaled from 2048 units per em to
    // 64 pixels and rounded. An advance of 1024 units would put it at 32.
    EXPECT_EQ(run.items()[1].x, std::round(64 * advance / 2048));
    EXPECT_EQ(run.glyphObject(a, false), run.glyphObject(a, false));
    run.addAnchor(a, 100, 200, 1, 0);
    EXPECT_EQ(run.glyphObject(a, false)->anchors.size(), 1u) << "one glyph object serves both items";

    run.setZoomFactor(200);
    QZEBffCharacter* g = run.glyphObject(a, false);
    // 64 pixels at 200 percent give a scale of 128, while the pixel size for rendering stays 64.
    EXPECT_EQ(g->transform.sx, 128) << "laid out at the zoomed size";
    EXPECT_EQ(g->pixelSizeX, 64) << "rendered at the item's own size";
    const QRectF before = run.layoutRect();
    run.setZoomFactor(200);
    EXPECT_EQ(run.layoutRect(), before);

    // The run holds items 0 and 1, so -1 and 2 lie just outside either end and must save nothing
    // into the font.
    run.saveOutline(-1);
    run.saveOutline(2);
    EXPECT_EQ(file->glyphChanged(0, unsigned(a), 0), -1);
    run.clearGlyphs();
    // With false, glyphObject only looks up: after clearGlyphs it answers null and builds no new
    // object.
    EXPECT_EQ(run.glyphObject(a, false), nullptr);
    run.selectedItem = 5;
    run.selectedPoint = 1;
    run.movePointOrMetrics(10, 10);  // the item is gone: nothing happens
}

TEST(GlyphScrollArea, OneGlyphSlotsAndReloads)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffCharScrollArea area;
    area.resize(300, 300);
    EXPECT_EQ(area.glyphId(), -1);
    QSignalSpy gid(&area, &QZEBffCharScrollArea::gidChanged);
    // The area starts at glyph -1, so this sets what is already there and no signal may follow.
    area.setCharInfo(uint(-1));
    EXPECT_EQ(gid.count(), 0);
    area.setShowOutline(true);
    area.textWidget()->setFontInfo(file.get(), 1);
    area.setCharInfo(17);
    // The repeated glyph must not signal again, hence a count of 1 after two calls.
    area.setCharInfo(17);
    EXPECT_EQ(gid.count(), 1);
    EXPECT_EQ(area.textWidget()->items().front().showFlags & 0x2, 0x2) << "the flag set before the glyph";
    area.show();

    // A reload builds the glyph object anew from the font; a stamp that only
    // the old object carries tells the two apart (an address would not: the
    // allocator may hand the new object the old one's place).
    const auto stamp = [&] {
        QZEBffCharacter* glyph = area.textWidget()->glyphObject(17, true);
        EXPECT_NE(glyph, nullptr);
        if (glyph)
            glyph->addAnchor(1, 2, 3, stampValue);
    };
    const auto stamped = [&] {
        // Looks with false, so that the check itself cannot build a glyph. A missing object counts
        // as not stamped, which is why the reload below also asks for a non-null one.
        QZEBffCharacter* glyph = area.textWidget()->glyphObject(17, false);
        return glyph && std::any_of(glyph->anchors.begin(), glyph->anchors.end(),
                                    [](const QZEBffCharacter::Anchor& a) { return a.value == stampValue; });
    };
    stamp();
    ASSERT_TRUE(stamped());
    area.watchFormat("/TTC/OTF3/hmtx/List#17");
    EXPECT_FALSE(stamped()) << "another font's row of the same glyph reloads";
    EXPECT_NE(area.textWidget()->glyphObject(17, false), nullptr) << "the reloaded glyph is there";
    // The reload dropped the stamp, so it is set anew. It then has to survive the flags step,
    // because the unitsPerEm step relies on it still being there.
    stamp();
    area.watchFormat("/TTC/OTF2/head/Struct/flags");
    EXPECT_TRUE(stamped()) << "a flag that changes no glyph keeps the object";
    area.watchFormat("/TTC/OTF2/head/Struct/unitsPerEm");
    EXPECT_FALSE(stamped()) << "a new em size reloads";

    vorna::test::MessageCapture messages;
    // Zero, a negative and a far too large size are each refused with one message and leave the 64
    // in place. The 200 set afterwards shows that a valid size still gets through.
    for (int hostile : {0, -8, 100000}) {
        area.setPixelSize(hostile);
        EXPECT_EQ(area.textWidget()->pixelSize, 64) << hostile;
    }
    EXPECT_EQ(messages.lines().size(), 3);
    area.setPixelSize(200);
    EXPECT_EQ(area.textWidget()->items().front().scaleX, 200);

    area.textWidget()->selectedItem = 0;
    area.textWidget()->selectedMetrics = 3;
    area.saveOutline();
    EXPECT_EQ(area.textWidget()->selectedMetrics, 3) << "a metrics line alone saves nothing";

    area.setGlyphCode(0x6C38, 0, 2, 0, true);
    area.resize(420, 420);
    keepPicture(area, "glyph-scroll-area.png");
    // Asks only that a good number of dark pixels was drawn, since exact counts change with the
    // rendering.
    EXPECT_GT(inkOf(area.grab().toImage()), 200);
}

TEST(GlyphScrollArea, ResizeKeepsTheSingleGlyphCentred)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharScrollArea area;
    area.textWidget()->setFontInfo(file.get(), 0);
    area.setCharInfo(36);
    area.resize(500, 400);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is read
    // only after this call.
    area.show();
    const QRectF r = area.textWidget()->layoutRect();
    EXPECT_GE(r.width(), area.textWidget()->viewportWidth - 1);
    QZEBffCharacter* g = area.textWidget()->glyphObject(36, false);
    // The layout rectangle can start at a negative x, so its left edge is subtracted to get a
    // position within the widget.
    const double centre = g->glyphBoxRect().center().x() - r.x();
    EXPECT_NEAR(centre, area.textWidget()->width() / 2.0, 40);
}

TEST(DisplayHelpers, CombosTitlesSlidersAndLists)
{
    auto single = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    auto collection = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(collection, nullptr);
    QWidget host;
    QComboBox combo(&host);
    QLabel label(&host);
    host.show();
    fillFontIndexCombo(&combo, &label, single.get(), 0);
    EXPECT_TRUE(combo.isHidden());
    EXPECT_TRUE(label.isHidden());
    // An index of -1 stands for no choice yet and ends up on the first font.
    fillFontIndexCombo(&combo, &label, collection.get(), -1);
    EXPECT_EQ(combo.count(), collection->fontCount());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_FALSE(label.isHidden());

    double h = 0, w = 0;
    // Without a file the height scale falls back to a fixed 1.333.
    fontBoxScale(nullptr, 0, &h, &w);
    EXPECT_EQ(h, 1.333);
    fontBoxScale(single.get(), 0, &h, &w);
    EXPECT_GT(h, 1.05);

    EXPECT_EQ(glyphWindowTitle(QString(), nullptr, 0, -1), QCoreApplication::applicationName() + " - no file");
    QWidget window;
    setDisplayWindowTitle(&window, "Font Viewer", nullptr);
    EXPECT_EQ(window.windowTitle(), QCoreApplication::applicationName() + " Font Viewer");

    QComboBox twins;
    // The text "a" stands at 0 and 2, and the last match wins. For a text that is not found the
    // answer is false and the third argument becomes the current index, here 1.
    twins.addItems({"a", "b", "a"});
    EXPECT_TRUE(selectComboItem(&twins, "a", 0));
    EXPECT_EQ(twins.currentIndex(), 2);
    EXPECT_FALSE(selectComboItem(&twins, "z", 1));
    EXPECT_EQ(twins.currentIndex(), 1);

    QSlider slider;
    // A single entry leaves nothing to slide to: the range is 0 to 0 and the slider is disabled.
    resetIndexSlider(&slider, 1);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_EQ(slider.maximum(), 0);

    {
        OpenFiles open({single.get(), collection.get()});
        QComboBox files;
        updateFileCombo(&files);
        ASSERT_EQ(files.count(), 2);
        files.setCurrentIndex(1);
        // Index -1 means the current entry, and an index past the end, such as 7 of 2, gives null.
        EXPECT_EQ(fileOfCombo(&files, -1), collection.get());
        EXPECT_EQ(selectFileInCombo(&files, single.get()), 0);
        EXPECT_EQ(fileOfCombo(&files, 7), nullptr);
    }

    std::vector<unsigned> values;
    auto* hmtx = qobject_cast<QZEBffList*>(single->findNode("/OTF/hmtx/List"));
    ASSERT_NE(hmtx, nullptr);
    collectListValues(values, hmtx, "advanceWidth", false);
    EXPECT_EQ(int(values.size()), single->glyphCount(0));
    // The vector still holds the widths from the call before; ending up empty shows that old
    // values are replaced and not appended to.
    collectListValues(values, nullptr, "advanceWidth", false);
    EXPECT_TRUE(values.empty());
}

TEST(GlyphSelector, SliderEditsAndCodes)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    // Has to exist before the selector, whose constructor already fills the file combo from the
    // open files.
    OpenFiles open({file.get()});
    QWidget form;
    auto* files = new QComboBox(&form);
    auto* fonts = new QComboBox(&form);
    auto* preview = new QZEBffCharWidget(&form);
    auto* slider = new QSlider(&form);
    auto* gidEdit = new QLineEdit(&form);
    auto* codeEdit = new QLineEdit(&form);
    // Declared after the form, so it is destroyed while the widgets it was given still exist.
    QZEBffCharSelector selector(&form, files, fonts, nullptr, preview, slider, gidEdit, codeEdit);
    EXPECT_EQ(files->count(), 1);
    EXPECT_EQ(slider->maximum(), file->glyphCount(0) - 1);
    QSignalSpy changed(&selector, &QZEBffCharSelector::selChanged);
    // An index past the end is brought down to the last glyph. The second call lands on that same
    // glyph and therefore sends no signal.
    selector.setGid(100000);
    EXPECT_EQ(int(preview->charIndex), file->glyphCount(0) - 1);
    EXPECT_EQ(changed.count(), 1);
    selector.setGid(100000);
    EXPECT_EQ(changed.count(), 1) << "the glyph already shown";

    const int a = file->mainNode(0)->glyphOfCode('A');
    // setText alone changes no glyph; the call after it reads the field. 0x0041 is hexadecimal for
    // 65, the letter A.
    codeEdit->setText("0x0041");
    selector.setGidFromCodeEdit();
    EXPECT_EQ(int(preview->charIndex), a);
    EXPECT_EQ(gidEdit->text(), QString::number(a));
    EXPECT_TRUE(codeEdit->isEnabled());
    codeEdit->setText("0x10fff0");
    selector.setGidFromCodeEdit();
    EXPECT_EQ(preview->charIndex, 0u) << "a code without a mapping shows glyph 0";
    gidEdit->setText("12");
    selector.setGidFromGidEdit();
    EXPECT_EQ(preview->charIndex, 12u);
    form.resize(300, 300);
    preview->setGeometry(0, 0, 200, 200);
    form.show();
    keepPicture(*preview, "glyph-cell.png");
}
