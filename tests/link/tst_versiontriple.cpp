/*
 * Tests that VersionTriple::fromString turns version text into major, minor and patch numbers,
 * with and without an ok flag, and that operator< and operator>= order two triples part by part.
 * Each _data slot fills a table, QtTest runs the matching slot once per row, and QFETCH reads that
 * row's columns. The QTest::toString specialization makes a failed QCOMPARE of two triples print
 * them as {major, minor, patch}.
 */
#include "testmain.h"
#include "versiontriple.h"

Q_DECLARE_METATYPE(VersionTriple)

namespace QTest {
template<>
char *toString(const VersionTriple &v)
{
    // QtTest frees the string that toString returns with delete[], so it must come from qstrdup
    // rather than point into the temporary QByteArray.
    return qstrdup(QString::asprintf("{%d, %d, %d}", v.major, v.minor, v.patch).toLatin1().constData());
}
}

class TestVersionTriple : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void compare_data();
    void compare();
};

void TestVersionTriple::parse_data()
{
    QTest::addColumn<QString>("text");
    // Two expected triples, because the rows show that parsing with an ok pointer stops at the
    // first bad part while parsing without one goes on.
    QTest::addColumn<VersionTriple>("withOk");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<VersionTriple>("withoutOk");

    QTest::newRow("v prefix") << "v2.14.1" << VersionTriple(2, 14, 1) << true << VersionTriple(2, 14, 1);
    QTest::newRow("capital V, two parts") << "V1.12" << VersionTriple(1, 12, -1) << true << VersionTriple(1, 12, -1);
    // Parts that the text does not have stay -1.
    QTest::newRow("major only") << "2" << VersionTriple(2, -1, -1) << true << VersionTriple(2, -1, -1);
    // A non-digit suffix ends a part without failing it: "2.9.3-rc1" still gives patch 3 and ok
    // true.
    QTest::newRow("release candidate") << "2.9.3-rc1" << VersionTriple(2, 9, 3) << true << VersionTriple(2, 9, 3);
    QTest::newRow("letter suffix") << "1.9b" << VersionTriple(1, 9, -1) << true << VersionTriple(1, 9, -1);
    QTest::newRow("fourth part ignored") << "3.1.4.1" << VersionTriple(3, 1, 4) << true << VersionTriple(3, 1, 4);
    // Empty or letter-only text gives major 0 and ok false.
    QTest::newRow("empty") << "" << VersionTriple(0, -1, -1) << false << VersionTriple(0, -1, -1);
    QTest::newRow("letters only") << "abc" << VersionTriple(0, -1, -1) << false << VersionTriple(0, -1, -1);
    // "1..3": the empty middle part becomes 0; with ok the patch is never read and stays -1,
    // without ok it is read as 3.
    QTest::newRow("empty middle part") << "1..3" << VersionTriple(1, 0, -1) << false << VersionTriple(1, 0, 3);
    QTest::newRow("bad first part") << "_.2.3" << VersionTriple(0, -1, -1) << false << VersionTriple(0, 2, 3);
    QTest::newRow("bad last part") << "1.2." << VersionTriple(1, 2, 0) << false << VersionTriple(1, 2, 0);
}

void TestVersionTriple::parse()
{
    QFETCH(QString, text);
    QFETCH(VersionTriple, withOk);
    QFETCH(bool, ok);
    QFETCH(VersionTriple, withoutOk);

    // Starts opposite to the expected flag, so the check below passes only if fromString really
    // wrote it.
    bool gotOk = !ok;
    QCOMPARE(VersionTriple::fromString(text, &gotOk), withOk);
    QCOMPARE(gotOk, ok);
    QCOMPARE(VersionTriple::fromString(text), withoutOk);
}

void TestVersionTriple::compare_data()
{
    QTest::addColumn<VersionTriple>("a");
    QTest::addColumn<VersionTriple>("b");
    QTest::addColumn<bool>("less");

    // A missing patch (-1) sorts below 0, so 1.9.0 meets a 1.9 gate: (1,9,0) < (1,9,-1) is false.
    QTest::newRow("patch 0 passes a gate without patch") << VersionTriple(1, 9, 0) << VersionTriple(1, 9, -1) << false;
    QTest::newRow("gate without patch is below patch 0") << VersionTriple(1, 9, -1) << VersionTriple(1, 9, 0) << true;
    QTest::newRow("minor decides before patch") << VersionTriple(1, 10, -1) << VersionTriple(1, 9, 5) << false;
    // 9 < 10 as numbers; compared as text, "10" would sort before "9".
    QTest::newRow("minor compared as number") << VersionTriple(1, 9, 5) << VersionTriple(1, 10, -1) << true;
    QTest::newRow("major decides first") << VersionTriple(0, 12, 3) << VersionTriple(1, -1, -1) << true;
    QTest::newRow("higher major") << VersionTriple(2, 0, 0) << VersionTriple(1, 99, 99) << false;
    QTest::newRow("equal") << VersionTriple(1, 12, 3) << VersionTriple(1, 12, 3) << false;
    QTest::newRow("equal defaults") << VersionTriple() << VersionTriple() << false;
}

void TestVersionTriple::compare()
{
    QFETCH(VersionTriple, a);
    QFETCH(VersionTriple, b);
    QFETCH(bool, less);

    QCOMPARE(a < b, less);
    // Both operators are checked so they stay exact opposites on every row.
    QCOMPARE(a >= b, !less);
}

MILVOR2_TEST_MAIN(TestVersionTriple)
#include "tst_versiontriple.moc"
