/*
 * Tests parseBracketGroup, which skips text up to the first '[' in a writable string, reads the
 * numbers in that group into an int array and a float array as a format of 'i' and 'f' letters
 * asks, and returns a pointer just past the closing ']' or null. The table-driven test checks the
 * returned offset, the values written and that no slot past the asked-for count changes. A second
 * test matches every value against strtod and strtol. The last test chains calls, passing each
 * returned pointer back in.
 */
#include "bracketgroup.h"
#include "testmain.h"

#include <QVector>

#include <cstdlib>
#include <cstring>

class TestBracketGroup : public QObject
{
    Q_OBJECT

private slots:
    void groups_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("format");
        // For "[1 2.5 3] rest" the offset is 9, the byte just after the ']' at index 8.
        QTest::addColumn<int>("resultOffset"); // -1: null
        // Each 'i' fills the next int slot and each 'f' the next float slot, so "ifi" stores ints
        // {1, 3} and float {2.5}.
        QTest::addColumn<QVector<int>>("ints");
        QTest::addColumn<QVector<float>>("floats");

        QTest::newRow("int float int") << QByteArray("[1 2.5 3] rest") << QByteArray("ifi") << 9
                                       << QVector<int>{1, 3} << QVector<float>{2.5f};
        QTest::newRow("text before the group skipped") << QByteArray("xx [7]") << QByteArray("i") << 6
                                                       << QVector<int>{7} << QVector<float>();
        // A format asking for more values than the group holds writes 0 into the missing int and
        // returns null.
        QTest::newRow("second value missing") << QByteArray("[7]") << QByteArray("ii") << -1
                                              << QVector<int>{7, 0} << QVector<float>();
        QTest::newRow("values past the format ignored") << QByteArray("[7 8 9]") << QByteArray("i") << 7
                                                        << QVector<int>{7} << QVector<float>();
        QTest::newRow("hexadecimal and octal") << QByteArray("[0x10 010]") << QByteArray("ii") << 10
                                               << QVector<int>{16, 8} << QVector<float>();
        // The 1 read before the unknown letter stays stored, nothing is written for the letter,
        // and the call returns null.
        QTest::newRow("unknown letter after a stored value") << QByteArray("[1 2]") << QByteArray("ix") << -1
                                                             << QVector<int>{1} << QVector<float>();
        // With nothing asked for, the group is still found and the pointer moves past its ']' at
        // index 4.
        QTest::newRow("empty format") << QByteArray("[1 2]") << QByteArray("") << 5 << QVector<int>()
                                      << QVector<float>();
        // -99 is the sentinel the test fills in, so these rows show that nothing is written when
        // no complete group is found.
        QTest::newRow("no bracket") << QByteArray("1 2 3") << QByteArray("i") << -1 << QVector<int>{-99}
                                    << QVector<float>();
        QTest::newRow("no closing bracket") << QByteArray("[1 2") << QByteArray("i") << -1 << QVector<int>{-99}
                                            << QVector<float>();
        // "abc" fails as a float, yet 0 is written into the float slot before null is returned.
        QTest::newRow("not a number") << QByteArray("[1 abc]") << QByteArray("if") << -1 << QVector<int>{1}
                                      << QVector<float>{0.0f};
        QTest::newRow("negative, exponent, blanks") << QByteArray("[  -4   -1.5e2 ]") << QByteArray("if") << 16
                                                    << QVector<int>{-4} << QVector<float>{-150.0f};
        // The second value must come from the first group, and its ']' ends the read, so the
        // parser does not go on into "[2]".
        QTest::newRow("closing bracket of the first group only") << QByteArray("[1] [2]") << QByteArray("ii")
                                                                  << -1 << QVector<int>{1, 0} << QVector<float>();
    }

    // Every call leaves the text byte for byte as it was.
    void groups()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, format);
        QFETCH(int, resultOffset);
        QFETCH(QVector<int>, ints);
        QFETCH(QVector<float>, floats);

        QByteArray buffer = text; // writable, NUL-terminated copy
        // Eight slots prefilled with -99 is more than any row asks for, so a stray write shows up
        // at index ints.size().
        QVector<int> gotInts(8, -99);
        QVector<float> gotFloats(8, -99.0f);
        char *result = parseBracketGroup(buffer.data(), format.constData(), gotInts.data(), gotFloats.data());

        QCOMPARE(buffer, text);
        if (resultOffset < 0)
            QVERIFY(result == nullptr);
        else
            QCOMPARE(int(result - buffer.data()), resultOffset);
        // Only the first ints.size() slots are compared with the expected values.
        QCOMPARE(gotInts.mid(0, ints.size()), ints);
        QCOMPARE(gotFloats.mid(0, floats.size()), floats);
        // Nothing written past the values the format asks for.
        QCOMPARE(gotInts.at(ints.size()), -99);
        QCOMPARE(gotFloats.at(floats.size()), -99.0f);
    }

    // Values come out exactly as strtod and strtol (base 0) read them, in
    // the plain forms read without the library and in those left to it.
    void valuesAsTheLibraryReadsThem_data()
    {
        QTest::addColumn<QByteArray>("value");
        // The values cover rounding, exponents, hexadecimal, overflow, underflow, leading
        // whitespace and partial or empty numbers; each one is wrapped in brackets.
        const char *values[] = {
            "0", "-0", "+7", "08", "0.1", "0.30000000000000004", "4.35", "-1234.567", "-0.123456", "1.000",
            "5.", ".5", "-.5e-3", "1e-05", "1E+3", "1e", "1e+", "2.5e22", "2.5e23", "1e-22", "1e-23", "7e99999",
            "00012.5", "9007199254740993", "9007199254740992.5", "1234567890123456789", "12345678901234567890",
            "0.0000000000000000000001", "1.7976931348623157e308", "1e-400", "0x1p3", "0x1F", "-0x10", "0x", "017",
            "inf", "-nan", "-", ".", "abc", "99999999999999999999", "-9223372036854775809", "2147483648",
            "\t\n 42", "3.4028235e38", "3.5e38", "1.40129846e-45", "16777217", "0.1e1"};
        for (const char *v : values)
            QTest::newRow(v) << QByteArray(v);
    }

    void valuesAsTheLibraryReadsThem()
    {
        QFETCH(QByteArray, value);
        QByteArray text = "[" + value + "]";
        char *floatEnd = nullptr;
        // The expected float is strtod's double narrowed to float, so the parser must match that
        // double-then-float rounding.
        const float expectedFloat = float(std::strtod(value.constData(), &floatEnd));
        char *intEnd = nullptr;
        // Base 0 lets the prefix choose the base: "0x1F" reads as 31 and "017" as 15; the long
        // result is then narrowed to int.
        const int expectedInt = int(std::strtol(value.constData(), &intEnd, 0));

        int i = -99;
        float f = -99;
        // Reading succeeds exactly when strtod consumed at least one character of the value.
        QCOMPARE(parseBracketGroup(text.data(), "f", &i, &f) != nullptr, floatEnd != value.constData());
        // Compared bit for bit so that -0 is told apart from 0 and a NaN can match at all; a
        // failure prints the float that was read.
        QVERIFY2(std::memcmp(&f, &expectedFloat, sizeof f) == 0, qPrintable(QString::number(double(f), 'g', 10)));
        // The same group read as an int, with success again tied to strtol consuming anything.
        QCOMPARE(parseBracketGroup(text.data(), "i", &i, &f) != nullptr, intEnd != value.constData());
        QCOMPARE(i, expectedInt);
    }

    // A caller walks a line group by group and stops at the first null.
    void walksALine()
    {
        // "6d 2 " before the first '[' is skipped, and the groups follow one another with no blank
        // between them.
        QByteArray line("6d 2 [0 1.000][12.5 -3 7][1 0.5]");
        const QByteArray original = line;
        int ints[2];
        float floats[3];
        char *p = parseBracketGroup(line.data(), "if", ints, floats);
        QVERIFY(p);
        QCOMPARE(ints[0], 0);
        // The second group holds three floats, and its -3 is read as a float.
        p = parseBracketGroup(p, "fff", ints, floats);
        QVERIFY(p);
        QCOMPARE(floats[0], 12.5f);
        QCOMPARE(floats[2], 7.0f);
        p = parseBracketGroup(p, "if", ints, floats);
        QVERIFY(p);
        // After the last group the pointer sits on the terminating NUL, so a further call finds no
        // '[' and returns null.
        QCOMPARE(*p, '\0');
        QVERIFY(!parseBracketGroup(p, "i", ints, floats));
        QCOMPARE(line, original);
    }
};

MILVOR2_TEST_MAIN(TestBracketGroup)
#include "tst_bracketgroup.moc"
