/*
 * Data-driven checks for the Pulsebox namespace's free functions that parse controller replies and
 * convert between table cell text and wire values. Each _data slot lists inputs with the expected
 * results, and its paired slot fetches one row and compares a single function's output against it.
 * The delay cases pin the unit change between the table and the controller in both directions. The
 * last slot runs the converters under a comma-decimal default locale.
 */
#include "pulseboxreplies.h"
#include "testmain.h"

// What the pulsebox dialog reads from replies and writes into cells and
// commands.
class TestPulseboxReplies : public QObject
{
    Q_OBJECT

private slots:
    void quotedText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("mode description") << "milvor2 set pulsebox mode_desc m50 \"50 Hz video\"" << "50 Hz video";
        // Only the text inside the first pair of quotes is taken, and later quoted parts are
        // ignored.
        QTest::newRow("only the first pair") << "x \"a\" \"b\"" << "a";
        // A missing closing quote takes the rest of the reply.
        QTest::newRow("no closing quote") << "x \"open end" << "open end";
        // Without any quote the result compares equal to an empty string, as it does for empty
        // quotes.
        QTest::newRow("no quotes") << "milvor2 set pulsebox mode_desc m50 plain" << "";
        QTest::newRow("empty quotes") << "x \"\" y" << "";
    }
    void quotedText()
    {
        QFETCH(QString, reply);
        QFETCH(QString, text);
        QCOMPARE(Pulsebox::quotedText(reply), text);
    }

    void activeModeIsTheFifthWord()
    {
        QCOMPARE(Pulsebox::word("milvor2 set pulsebox active_mode m60", 4), QStringLiteral("m60"));
        // Runs of blanks count as one separator, so index 4 still picks the fifth word; a reply of
        // only four words gives an empty string.
        QCOMPARE(Pulsebox::word("milvor2  set pulsebox  active_mode   none", 4), QStringLiteral("none"));
        QCOMPARE(Pulsebox::word("milvor2 set pulsebox active_mode", 4), QString());
    }

    void legacyCard_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::newRow("usual") << "milvor2 set pulsebox pulsebox \"Pulsebox 2\" 2201" << "Pulsebox 2" << "2201";
        // The serial is the first word after the closing quote: blanks before it and words after
        // it are skipped.
        QTest::newRow("blanks after the quote") << "milvor2 set pulsebox pulsebox \"PB\"   17 more" << "PB" << "17";
        QTest::newRow("no serial") << "milvor2 set pulsebox pulsebox \"PB\"" << "PB" << "";
        // Without a quoted model neither field is filled, even though a serial word is present.
        QTest::newRow("unquoted") << "milvor2 set pulsebox pulsebox PB 17" << "" << "";
    }
    void legacyCard()
    {
        QFETCH(QString, reply);
        QFETCH(QString, model);
        QFETCH(QString, serial);
        const Pulsebox::LegacyCard card = Pulsebox::parseLegacyCard(reply);
        QCOMPARE(card.model, model);
        QCOMPARE(card.serial, serial);
    }

    void serialCell_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("number") << "2201" << "2201" << 2201;
        QTest::newRow("leading zeros") << "0042" << "0042" << 42;
        // A serial whose value is zero, whether written as digits or having no leading digits at
        // all, shows "-" and stores 0. Otherwise the text is shown as given and the number comes
        // from its leading digits, e.g. "0042" gives 42 and "12ab" gives 12.
        QTest::newRow("zero") << "0" << "-" << 0;
        QTest::newRow("zeros with letters") << "000abc" << "-" << 0;
        QTest::newRow("no digits") << "none" << "-" << 0;
        QTest::newRow("empty") << "" << "-" << 0;
        QTest::newRow("digits then letters") << "12ab" << "12ab" << 12;
        // A value beyond int range stores INT_MAX while the cell keeps the full text.
        QTest::newRow("too large for an int") << "99999999999999" << "99999999999999" << INT_MAX;
    }
    void serialCell()
    {
        QFETCH(QString, serial);
        QFETCH(QString, text);
        QFETCH(int, number);
        // n starts at -1 so that every row proves the function writes the number, including 0.
        int n = -1;
        QCOMPARE(Pulsebox::serialCellText(serial, &n), text);
        QCOMPARE(n, number);
    }

    void inputFrequency_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("frequency");
        QTest::newRow("measured") << "video 59.94" << "video" << "59.94";
        // After a lone "-" the frequency is the message: quoted parts and the words between them
        // are joined with single spaces, while blanks inside quotes are kept. In the next row this
        // gives "signal  lost since boot".
        QTest::newRow("message") << "video - \"no signal\"" << "video" << "no signal";
        QTest::newRow("message of several words")
            << "ttl  -  \"signal  lost\" since \"boot\"" << "ttl" << "signal  lost since boot";
        QTest::newRow("dash alone") << "video -" << "video" << "";
        QTest::newRow("source only") << "video" << "video" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void inputFrequency()
    {
        QFETCH(QString, reply);
        QFETCH(QString, source);
        QFETCH(QString, frequency);
        const Pulsebox::InputFrequency input = Pulsebox::parseInputFrequency(reply);
        QCOMPARE(input.source, source);
        QCOMPARE(input.frequency, frequency);
    }

    // The table shows microseconds; the controller takes milliseconds.
    void delayUnits_data()
    {
        QTest::addColumn<double>("milliseconds");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("maxCell");
        QTest::addColumn<QByteArray>("wire");
        // Example: 0.25 ms shows as 250 µs in a cell, as "250.0" with one decimal in the max
        // column, and as "0.250000" with six decimals on the wire.
        QTest::newRow("quarter") << 0.25 << "250" << "250.0" << QByteArray("0.250000");
        QTest::newRow("zero") << 0.0 << "0" << "0.0" << QByteArray("0.000000");
        // 0.0004 ms is 0.4 µs: the cell rounds it to "0" while the max column keeps one decimal.
        QTest::newRow("fraction of a microsecond") << 0.0004 << "0" << "0.4" << QByteArray("0.000400");
        QTest::newRow("large") << 20.0 << "20000" << "20000.0" << QByteArray("20.000000");
    }
    void delayUnits()
    {
        QFETCH(double, milliseconds);
        QFETCH(QString, cell);
        QFETCH(QString, maxCell);
        QFETCH(QByteArray, wire);
        QCOMPARE(Pulsebox::delayCellText(milliseconds), cell);
        QCOMPARE(Pulsebox::maxDelayCellText(milliseconds), maxCell);
        QCOMPARE(Pulsebox::wireNumber(milliseconds), wire);
    }

    void delayFromCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("milliseconds");
        // "400" µs becomes 0.4 ms; any text that is not a plain dot-decimal number, including
        // "1,5", gives 0.
        QTest::newRow("edited") << "400" << 0.4;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("comma") << "1,5" << 0.0;
    }
    void delayFromCell()
    {
        QFETCH(QString, cell);
        QFETCH(double, milliseconds);
        QCOMPARE(Pulsebox::delayFromCell(cell), milliseconds);
    }

    // A comma-decimal default locale changes nothing on the wire.
    void wireNumberIgnoresTheLocale()
    {
        // The previous default locale is saved so it can be set back once the checks are done.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(Pulsebox::wireNumber(0.4), QByteArray("0.400000"));
        // 1.5 ms shows as "1500" with no group separator, and "1500" reads back as 1.5 under the
        // German locale too.
        QCOMPARE(Pulsebox::delayCellText(1.5), QStringLiteral("1500"));
        QCOMPARE(Pulsebox::delayFromCell(QStringLiteral("1500")), 1.5);
        QLocale::setDefault(before);
    }
};

MILVOR2_TEST_MAIN(TestPulseboxReplies)
#include "tst_pulseboxreplies.moc"
