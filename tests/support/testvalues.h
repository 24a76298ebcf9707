#ifndef MILVOR2_TESTVALUES_H
#define MILVOR2_TESTVALUES_H

// The project's value types in QCOMPARE and data-driven columns: compared
// field by field and printed readably when a comparison fails.

#include "versiontriple.h"

#include <QByteArray>
#include <QMetaType>
#include "testmain.h"

Q_DECLARE_METATYPE(VersionTriple)

namespace QTest {
template <>
inline char *toString(const VersionTriple &v)
{
    return qstrdup(QByteArray("{" + QByteArray::number(v.major) + ", " + QByteArray::number(v.minor) + ", "
                              + QByteArray::number(v.patch) + "}")
                       .constData());
}
}

#endif
