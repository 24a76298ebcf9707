/*
 * Tests the GyroText helpers without a window: they read ids, serials, channel, frequency,
 * temperature and body references from the controller's replies, and they build command strings.
 * Each slot groups related helpers and pins their edge cases: malformed ids, non-finite numbers,
 * missing body numbers, and names that would break the quoted command or its length limit.
 */
#include "gyrofusiontexts.h"
#include "testmain.h"

#include <cmath>
#include <limits>

// The reading of the controller's inertial replies and the body name
// command, without a window.
class TestGyrofusionTexts : public QObject
{
    Q_OBJECT

private slots:
    void idsSerialsAndPlaces()
    {
        QCOMPARE(GyroText::displaySerial("0x5476 0x0021 '0001'"), QString("0001"));
        QCOMPARE(GyroText::displaySerial("oxa imu3"), QString());
        // Empty parts are kept: a doubled blank moves the serial.
        QCOMPARE(GyroText::idWords("a  b c").size(), 4);
        // The number is padded to two digits after the letter: 7 gives "d07".
        QCOMPARE(GyroText::wireKey('d', 7), QString("d07"));
        QCOMPARE(GyroText::wireKey('b', 12), QString("b12"));
        const QStringList listed = {"v m '0003'", "v m '0001'"};
        // Against a list holding '0003' and '0001', the id '0002' yields 1 and '0000' yields 0; an
        // id with no serial also yields 0.
        QCOMPARE(GyroText::sensorOffsetUnderTransceiver(listed, "v m '0002'"), 1);
        QCOMPARE(GyroText::sensorOffsetUnderTransceiver(listed, "v m '0000'"), 0);
        QCOMPARE(GyroText::sensorOffsetUnderTransceiver(listed, "short"), 0);
        // The vendor check accepts an upper-case "0X" prefix. The model check is case-sensitive
        // unless Qt::CaseInsensitive is passed.
        QVERIFY(GyroText::isChannelReportingVendor("0X5476 0x0021 '0001'"));
        QVERIFY(!GyroText::isChannelReportingVendor("oxa imu3 '0001'"));
        QVERIFY(GyroText::isTransceiverModel("dongle (usb) x", Qt::CaseInsensitive));
        QVERIFY(!GyroText::isTransceiverModel("dongle (usb) x"));
    }

    // Only 12.4 gives a cell text, shown as "12 Hz"; exactly 10, negatives, NaN and infinity all
    // give an empty cell.
    void cellTexts_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<QString>("cell");
        QTest::newRow("exactly 10") << 10.0 << QString();
        QTest::newRow("12.4") << 12.4 << QString("12 Hz");
        QTest::newRow("negative") << -5.0 << QString();
        QTest::newRow("not a number") << std::nan("") << QString();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
    }
    void cellTexts()
    {
        QFETCH(double, hertz);
        QFETCH(QString, cell);
        QCOMPARE(GyroText::frequencyCell(hertz), cell);
    }

    void temperatureLevelIsCutAndBounded()
    {
        // 0.953 gives 95, with the fraction cut off. -1 gives -100, 1e300 is capped at 1000, and
        // NaN gives -1.
        QCOMPARE(GyroText::temperatureLevel(0.953), 95);
        QCOMPARE(GyroText::temperatureLevel(-1), -100);
        QCOMPARE(GyroText::temperatureLevel(1e300), 1000);
        QCOMPARE(GyroText::temperatureLevel(std::nan("")), -1);
    }

    void bodyReferencesAndStates()
    {
        // The state is 2 when the flag is false, whatever the text; with the flag set it is 0 for
        // "none" and 1 for values. A body number needs "b" followed by non-negative digits;
        // otherwise referencedBodyNumber gives 0 and splitBodyReference fails.
        QCOMPARE(GyroText::calibrationState(false, "x"), 2);
        QCOMPARE(GyroText::calibrationState(true, "none"), 0);
        QCOMPARE(GyroText::calibrationState(true, "0.1 0.2"), 1);
        QCOMPARE(GyroText::referencedBodyNumber("standard b03"), 3);
        QCOMPARE(GyroText::referencedBodyNumber("standard"), 0);
        QCOMPARE(GyroText::referencedBodyNumber("standard bx"), 0);
        QCOMPARE(GyroText::referencedBodyNumber("standard b-2"), 0);
        QString type;
        int number = -1;
        QVERIFY(GyroText::splitBodyReference("hovrik b12", &type, &number));
        QCOMPARE(type, QString("hovrik"));
        QCOMPARE(number, 12);
        QVERIFY(!GyroText::splitBodyReference("hovrik 12", &type, &number));
        QVERIFY(!GyroText::splitBodyReference("none", &type, &number));
    }

    void filterTexts()
    {
        QVERIFY(GyroText::isCustomPreset("preset6d_hybrid_custom"));
        QVERIFY(!GyroText::isCustomPreset("preset6d_default"));
        // Without the flag the first value shows with two decimals. The second value shows in
        // milliseconds, 0.02 as 20ms, and a huge 1e300 as 0ms. The quoted "fast" shows without its
        // quotes.
        QCOMPARE(GyroText::customFilterText(false, 0.5, 0.02, "fast"), QString("0.50/20ms/fast"));
        QCOMPARE(GyroText::customFilterText(true, 0.5, 0.02, "\"fast\""), QString("20ms/fast"));
        QCOMPARE(GyroText::customFilterText(true, 0, 1e300, "m"), QString("0ms/m"));
    }

    void bodyNamesAreSentSafely()
    {
        // Quotes and control characters (newline, tab, 0x7f) are stripped, while percent signs
        // pass through unchanged.
        QCOMPARE(GyroText::sanitizedBodyName("a\"b"), QString("ab"));
        QCOMPARE(GyroText::sanitizedBodyName(QString("x\ny\tz") + QChar(0x7f)), QString("xyz"));
        QCOMPARE(GyroText::sanitizedBodyName("%s %n"), QString("%s %n"));
        QByteArray command;
        QVERIFY(GyroText::bodyDescriptionCommand("standard b01", "Head", &command));
        QCOMPARE(command, QByteArray("body desc standard b01 \"Head\""));
        // "milvor2 set body desc standard b01 \"" is 36 characters, the
        // closing quote one more: 162 name characters fit in 199.
        QVERIFY(GyroText::bodyDescriptionCommand("standard b01", QString(162, 'n'), &command));
        // The built command lacks the 12-character "milvor2 set " prefix, so adding 12 gives the
        // full line of exactly 199.
        QCOMPARE(command.size() + 12, 199);
        // One more name character passes 199 and the command is refused.
        QVERIFY(!GyroText::bodyDescriptionCommand("standard b01", QString(163, 'n'), &command));
        QCOMPARE(GyroText::hybridCalibrationRequest(3), QString("standard|3|full"));
    }
};

MILVOR2_TEST_MAIN(TestGyrofusionTexts)
#include "tst_gyrofusiontexts.moc"
