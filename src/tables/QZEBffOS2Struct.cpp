#include "tables/QZEBffOS2Struct.h"

#include "sfnt/sfnt_os2.h"

#include <cstring>
#include <iterator>

namespace {

uint16_t versionOf(const void* record)
{
    return static_cast<const SfntOs2*>(record)->version;
}

bool hasCodePages(const void* record)
{
    return versionOf(record) >= 1 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}

bool hasVersion2Fields(const void* record)
{
    return versionOf(record) >= 2 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}

bool hasOpticalSizes(const void* record)
{
    return versionOf(record) >= 5 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}


// By the version that adds the fields.
constexpr bool (*const kPresentByPart[])(const void*) = {nullptr, hasCodePages, hasVersion2Fields, hasVersion2Fields,
                                                         hasVersion2Fields, hasOpticalSizes};
constexpr auto kFields = QZEBffFieldsOf(kSfntOs2Fields, kPresentByPart);

// A table of a later version is shown with the same fields, none editable:
// its node writes it back as read.
struct ReadOnlyFields {
    QZEBffField fields[std::size(kFields)];
    ReadOnlyFields()
    {
        for (size_t i = 0; i < std::size(kFields); ++i) {
            fields[i] = kFields[i];
            fields[i].flags = uint16_t((fields[i].flags & ~QZEBffField::Edit) | QZEBffField::ReadOnly);
        }
    }
};

const QZEBffField* fieldsFor(const void* record)
{
    static const ReadOnlyFields readOnly;
    return record && versionOf(record) > QZEBffOS2Struct::kLastWholeVersion ? readOnly.fields : kFields.data();
}

} // namespace

QZEBffOS2Struct::QZEBffOS2Struct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}

void QZEBffOS2Struct::load()
{
    prepareUpdate();
    QZEBffFields::update(this, fieldsFor(intern()), std::size(kFields), intern());
    finishUpdate();
}

void QZEBffOS2Struct::store()
{
    QZEBffFields::store(this, fieldsFor(intern()), std::size(kFields), intern());
}

void QZEBffOS2Struct::notifyFormatChanged(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* last = slash ? slash + 1 : path;
    if (!last || std::strcmp(last, "version") != 0) {
        QZEBffOTFFieldStruct::notifyFormatChanged(path);
        return;
    }
    // The new version decides which fields exist: put it into the record
    // first, then let the next access build the values of that version.
    if (isLoaded())
        store();
    invalidateChildren();
    QZEBffOTFFieldStruct::notifyFormatChanged(nodePath().constData());
}
