// Pictures of the layout viewer tests, kept in one folder of the build tree
// for a person to look at.
#pragma once

#include <QDir>
#include <QString>

namespace layoutviewer_test {

inline QString keptPicture(const QString& name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("layoutviewer-pictures"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace layoutviewer_test
