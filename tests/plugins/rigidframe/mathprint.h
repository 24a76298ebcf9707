/*
 * Lets QTest compare and print the geometry types in data-driven tests. The metatype declarations
 * let them be test data columns, operator== and sameElements compare exactly, and the toString
 * specialisations print every double with 17 significant digits so two values that differ only in
 * the last bit still print differently. COMPARE_MATRIX prints both matrices on failure, and
 * matrixFromRows builds a matrix from values written row by row.
 */
#ifndef MILVOR2_MATHPRINT_H
#define MILVOR2_MATHPRINT_H

// Readable failures for the geometry types: every double to the last bit.

#include "bsmath.h"

#include <QByteArray>
#include <QMetaType>
#include "testmain.h"

// Needed to use these types with QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(bsVector)
Q_DECLARE_METATYPE(bsQuaternion)
Q_DECLARE_METATYPE(bsMatrix)

inline bool operator==(const bsVector &a, const bsVector &b)
{
    // No tolerance: any difference in a component counts.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool operator==(const bsQuaternion &a, const bsQuaternion &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Exact element-wise equality (the types' own != has a tolerance).
inline bool sameElements(const bsMatrix &a, const bsMatrix &b)
{
    for (int i = 0; i < 16; ++i)
        if (!(a.data()[i] == b.data()[i]))
            return false;
    return true;
}

// The test is strict, so a difference exactly equal to the tolerance fails.
inline bool nearVector(const bsVector &a, const bsVector &b, double tolerance = 1e-9)
{
    return qAbs(a.x - b.x) < tolerance && qAbs(a.y - b.y) < tolerance && qAbs(a.z - b.z) < tolerance;
}

namespace QTest {
// The text is allocated by qstrdup; QTest frees it, and COMPARE_MATRIX frees it itself with
// QScopedArrayPointer.
template<>
inline char *toString(const bsVector &v)
{
    return qstrdup(QByteArray("(") + QByteArray::number(v.x, 'g', 17) + ", " + QByteArray::number(v.y, 'g', 17)
                   + ", " + QByteArray::number(v.z, 'g', 17) + ")");
}
template<>
inline char *toString(const bsQuaternion &q)
{
    return qstrdup(QByteArray("(") + QByteArray::number(q.x, 'g', 17) + ", " + QByteArray::number(q.y, 'g', 17)
                   + ", " + QByteArray::number(q.z, 'g', 17) + ", " + QByteArray::number(q.w, 'g', 17) + ")");
}
// Prints row by row through element(r, c), for example "rows (1, 0, 0, 0) (0, 1, 0, 0) ...".
template<>
inline char *toString(const bsMatrix &m)
{
    QByteArray text("rows");
    for (int r = 0; r < 4; ++r) {
        text += " (";
        for (int c = 0; c < 4; ++c)
            text += QByteArray::number(m.element(r, c), 'g', 17) + (c < 3 ? ", " : ")");
    }
    return qstrdup(text);
}
}

// Compares element by element and prints both matrices on failure.
#define COMPARE_MATRIX(actual, expected)                                                     \
    do {                                                                                     \
        const bsMatrix a_ = (actual), e_ = (expected);                                       \
        if (!sameElements(a_, e_))                                                           \
            QFAIL(qPrintable(QString("matrix %1\n   expected %2")                            \
                                 .arg(QString::fromLatin1(QScopedArrayPointer<char>(QTest::toString(a_)).data())) \
                                 .arg(QString::fromLatin1(QScopedArrayPointer<char>(QTest::toString(e_)).data())))); \
    } while (false)

// Values go in reading order: value i lands at row i / 4, column i % 4, so the sixth value (i = 5)
// goes to row 1, column 1.
inline bsMatrix matrixFromRows(std::initializer_list<double> rows)
{
    bsMatrix m;
    int i = 0;
    for (double v : rows) {
        m.at(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

#endif
