// Pictures of the layout viewer tests, kept in one folder of the build tree
// for a person to look at.
#pragma once

#include "support/KeptPicture.h"

#include <QString>

namespace layoutviewer_test {

inline QString keptPicture(const QString& name)
{
    return vorna::test::keptPicture(QStringLiteral("layoutviewer-pictures"), name);
}

} // namespace layoutviewer_test
