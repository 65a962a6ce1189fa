// The 'name' records that stylistic sets and character variants name, as the
// "name" statements of a feature file.
#include "featuretools/feaWriter.h"

#include "sfnt/sfnt_name.h"

namespace {

constexpr uint16_t kPlatformMacintosh = 1;
constexpr uint16_t kPlatformWindows = 3;

// A Windows string: printable ASCII as it is, every other UTF-16 unit, the
// quote and the backslash as "\" and four hex digits.
std::string windowsText(const SfntNameRecord& record)
{
    std::string text;
    const auto* units = reinterpret_cast<const uint16_t*>(record.nameString);
    for (uint32_t i = 0; units && i < record.length / 2u; ++i) {
        const uint16_t u = units[i];
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
            text += char(u);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%04X", unsigned(u));
            text += buffer;
        }
    }
    return text;
}

// A Macintosh string: the same with bytes, two hex digits.
std::string macintoshText(const SfntNameRecord& record)
{
    std::string text;
    for (uint32_t i = 0; record.nameString && i < record.length; ++i) {
        const uint8_t b = record.nameString[i];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            text += char(b);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%02X", unsigned(b));
            text += buffer;
        }
    }
    return text;
}

} // namespace

std::map<uint16_t, std::vector<std::string>> FeaNameStatements(const uint8_t* bytes, uint32_t length)
{
    std::map<uint16_t, std::vector<std::string>> windows, macintosh;
    SfntName* name = nullptr;
    if (!bytes || SfntExtIntName(bytes, length, &name) != SFNT_OK || !name) {
        SfntFreeName(&name);
        return windows;
    }
    for (uint32_t i = 0; i < name->numberOfRecords && name->records; ++i) {
        const SfntNameRecord& r = name->records[i];
        char head[48];
        if (r.platformId == kPlatformWindows && SfntNameIsUnicode(r.platformId, r.encodingId)) {
            std::snprintf(head, sizeof head, "name 3 %u 0x%04X \"", unsigned(r.encodingId), unsigned(r.languageId));
            windows[r.nameId].push_back(head + windowsText(r) + "\";");
        } else if (r.platformId == kPlatformMacintosh && r.encodingId == 0) {
            std::snprintf(head, sizeof head, "name 1 0 %u \"", unsigned(r.languageId));
            macintosh[r.nameId].push_back(head + macintoshText(r) + "\";");
        }
    }
    SfntFreeName(&name);
    // The Windows records where there are any: they are what shapers and
    // applications read.
    for (auto& [id, statements] : macintosh)
        if (!windows.count(id))
            windows[id] = statements;
    return windows;
}
