// Pictures a test leaves in its program's build folder for a person to look
// at, one folder a test program.
#pragma once

#include <QDir>
#include <QString>

namespace vorna::test {

inline QString keptPicture(const QString& folder, const QString& name)
{
    const QString dir = QDir::current().filePath(folder);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace vorna::test
