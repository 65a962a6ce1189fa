// The node dictionary's default texts, as the data model's static services
// pass them on once the dictionary is installed.
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValue.h"
#include "dictionary/QZEBffOTFNodeDict.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Installs its own dictionary behind the static pointer that the data model's services use, and
// gives each test a root node to hang nodes on.
class Dictionary : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_unique<QZEBffNode>(nullptr, nullptr, 3);
        QZEBff::nodeDictionary = &dictionary;
    }
    void TearDown() override
    {
        // The pointer is cleared before the dictionary, a member of the fixture, is destroyed;
        // otherwise the static services would keep a dangling pointer.
        QZEBff::nodeDictionary = nullptr;
        root.reset();
    }
    QZEBffOTFNodeDict dictionary;
    std::unique_ptr<QZEBffNode> root;
};
} // namespace

TEST_F(Dictionary, TypeNamesOfValuesListsAndOthers)
{
    const struct {
        int type;
        const char* name;
    } types[] = {
        {3, "CHAR"},     {4, "CHAR(1)"}, {5, "BYTE"},   {6, "SHORT"},   {7, "CHAR(2)"},
        {8, "FWORD"},    {9, "F2DOT14"}, {10, "USHORT"}, {11, "UFWORD"}, {12, "UINT24"},
        {13, "LONG"},    {14, "CHAR(4)"}, {15, "Fixed"}, {16, "LONGDATETIME"}, {17, "ULONG"},
    };
    int n = 0;
    for (const auto& t : types) {
        // A running number gives each value its own name below the shared root.
        const QByteArray name = "v" + QByteArray::number(n++);
        const int inRange = t.type == 16 ? 2082844800 : 1; // dates start in 1970
        // The root takes ownership through the parent argument, so nothing here is deleted by
        // hand: resetting the root in TearDown deletes the values.
        auto* value = new QZEBffValue(root.get(), t.type, inRange, false, name.constData(), 3);
        EXPECT_EQ(QZEBff::nodeTypeName(value), t.name) << t.type;
    }
    auto* real = new QZEBffValue(root.get(), 18, 1.5, "real", 3);
    EXPECT_EQ(QZEBff::nodeTypeName(real), "float");
    auto* text = new QZEBffValue(root.get(), QStringLiteral("abc"), "text", 3);
    EXPECT_EQ(QZEBff::nodeTypeName(text), "CHAR*");
    const char bytes[5] = {'a', 'b', 'c', 'd', 'e'};
    // The unsigned count selects the constructor for a block of bytes, and the type name then
    // carries that count.
    auto* fixed = new QZEBffValue(root.get(), 5u, bytes, "bytes", 3);
    EXPECT_EQ(QZEBff::nodeTypeName(fixed), "CHAR[5]");

    EXPECT_EQ(QZEBff::nodeTypeName(new QZEBffList(root.get(), "list", 3)), "list");
    EXPECT_EQ(QZEBff::nodeTypeName(new QZEBffStruct(root.get(), "Struct", 3)), "struct");
    EXPECT_EQ(QZEBff::nodeTypeName(root.get()), "struct");
    // The null cases go to the dictionary object itself and not through the static services.
    EXPECT_EQ(dictionary.typeName(nullptr), "void");
}

TEST_F(Dictionary, TextsThroughTheStaticServices)
{
    auto* node = new QZEBffNode(root.get(), "head", 3);
    // "/head" is no known path: it describes itself.
    EXPECT_EQ(QZEBff::nodeCaption(node), "/head");
    EXPECT_EQ(dictionary.caption(nullptr), "void");
    EXPECT_EQ(QZEBff::pathDescription("/OTF/head#3"), "Font Header Table.");
    // "/x" below a known table has no text of its own. The description falls back to the table's
    // name without "#3", followed by the rest of the path.
    EXPECT_EQ(QZEBff::pathDescription("/OTF/head#3/x"), "head/x");
    EXPECT_EQ(QZEBff::nodeDescription(node), "/head");
    EXPECT_EQ(dictionary.description(nullptr), "node is empty");
    EXPECT_EQ(QZEBff::nodeInformation(node), "no further information");
    EXPECT_EQ(dictionary.information(nullptr), "node is empty");
}
