/*
 * Unit tests of the hovrik parsing and bookkeeping functions, run on lines built by
 * simHovrikOldLine and simHovrikLine or written by hand. Each parse test hands a line buffer and a
 * row vector to one of the HovrikLines parsers. It then checks the return value (0 or -1), the
 * resulting row count and the fields of each row. The remaining tests call
 * FlashIntensityTable::intensity, the HovrikDevices text and key helpers, AssignmentUndo and
 * targetWrites directly with chosen values.
 */
#include "flashintensitytable.h"
#include "hovrikdevices.h"
#include "hovriklines.h"
#include "simhovrik.h"
#include "testmain.h"

#include "testmain.h"

#include <vector>

// The data lines of the hand-held device display, the device texts of the
// settings, the undo bookkeeping and the flash-intensity arithmetic: no
// controller, no window.
class TestHovrikLines : public QObject
{
    Q_OBJECT

    static QByteArray writable(const QByteArray &line) { return line; }

private slots:
    // bits holds the old line's button and joystick bits: bits 0 to 3 are buttons 1 to 4, and
    // higher bits are joystick directions.
    void oldLineButtonsAndJoystick_data()
    {
        QTest::addColumn<unsigned>("bits");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        // 0x25 is bits 0, 2 and 5. Bits 0 and 2 press buttons 1 and 3, and 0x20 is x left; the
        // rows below show 0x80 as x right, 0x10 as y down and 0x40 as y up.
        QTest::newRow("0x25: buttons 1, 3, x left") << 0x25u << QList<int>{1, 0, 1, 0} << -1.0f << 0.0f;
        QTest::newRow("0x80: x right") << 0x80u << QList<int>{0, 0, 0, 0} << 1.0f << 0.0f;
        // 0xa0 sets both 0x20 and 0x80, and the parser gives x = -1.
        QTest::newRow("0xa0: left wins over right") << 0xa0u << QList<int>{0, 0, 0, 0} << -1.0f << 0.0f;
        QTest::newRow("0x10: y down") << 0x10u << QList<int>{0, 0, 0, 0} << 0.0f << -1.0f;
        QTest::newRow("0x4f: y up, all buttons") << 0x4fu << QList<int>{1, 1, 1, 1} << 0.0f << 1.0f;
    }
    void oldLineButtonsAndJoystick()
    {
        QFETCH(unsigned, bits);
        QFETCH(QList<int>, buttons);
        QFETCH(float, x);
        QFETCH(float, y);
        SimHovrikDevice device;
        device.buttonBits = bits;
        device.position[0] = 12.5;
        QByteArray line = simHovrikOldLine({device});
        std::vector<HovrikRow> rows;
        QCOMPARE(HovrikLines::parse6dfLine(line.data(), rows), 0);
        QCOMPARE(rows.size(), size_t(1));
        // In every row the old format yields four buttons, two axes and quality 1.0, whatever the
        // bits.
        QCOMPARE(rows[0].buttonCount, 4);
        QCOMPARE(rows[0].joystickCount, 2);
        for (int b = 0; b < 4; ++b)
            QCOMPARE(rows[0].buttons[b], buttons.at(b));
        QCOMPARE(rows[0].joystick[0], x);
        QCOMPARE(rows[0].joystick[1], y);
        QCOMPARE(rows[0].position[0], 12.5f);
        QCOMPARE(rows[0].quality, 1.0f);
    }

    void newLine()
    {
        SimHovrikDevice first;
        first.buttonCount = 6;
        first.buttonBits = 0x21;
        first.joystick = {0.25, -0.5};
        SimHovrikDevice second;
        second.id = 2;
        second.quality = 0.75;
        second.buttonCount = 12;
        second.buttonBits = 0xfff;
        second.joystick = {};
        // The line announces three entries but carries two devices, ids 0 and 2. The parser still
        // makes one row per announced entry.
        QByteArray line = simHovrikLine(3, {first, second});
        std::vector<HovrikRow> rows;
        int maxButtons = -1;
        QCOMPARE(HovrikLines::parse6df2Line(line.data(), rows, &maxButtons), 0);
        QCOMPARE(rows.size(), size_t(3));
        // maxButtons is the largest button count among the devices: 12, from the second one.
        QCOMPARE(maxButtons, 12);
        QCOMPARE(rows[0].buttonCount, 6);
        // 0x21 sets bits 0 and 5, so buttons 1 and 6 of the six are pressed and button 2 is not.
        QCOMPARE(QList<int>({rows[0].buttons[0], rows[0].buttons[1], rows[0].buttons[5]}), QList<int>({1, 0, 1}));
        QCOMPARE(rows[0].joystick[0], 0.25f);
        QCOMPARE(rows[0].joystick[1], -0.5f);
        // Entry 1 is not in the line: not tracked.
        QCOMPARE(rows[1].id, 1);
        QCOMPARE(rows[1].quality, -1.0f);
        QCOMPARE(rows[2].quality, 0.75f);
        QCOMPARE(rows[2].joystickCount, 0);
        QCOMPARE(rows[2].buttons[7], 1);
    }

    // Faults end the parse; what was read before stays, and nothing is
    // ever sized by a count the line does not back.
    void malformedLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("firstKept");
        // Every simulator fault case must fail with -1. Count faults leave the prefilled 7 rows
        // alone and keep no entry; the other faults leave two rows, with the first entry parsed.
        for (const SimHovrikLineCase &c : simHovrikLineCases()) {
            const bool countFault = c.name.startsWith("count");
            QTest::newRow(c.name.constData()) << c.line << -1 << (countFault ? 7 : 2) << !countFault;
        }
        SimHovrikDevice first;
        // Negative counts are read as zero, which succeeds with no rows.
        QTest::newRow("negative counts count 0") << QByteArray("6df2 -4 -1") << 0 << 0 << false;
        // Removing the first device's button group still parses, giving two rows with the first
        // entry kept.
        QTest::newRow("button group missing") << simHovrikLine(2, {first}).replace("[0 0.00 0.00]", "")
                                              << 0 << 2 << true;
    }
    void malformedLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, rows);
        QFETCH(bool, firstKept);
        // Starting with 7 rows makes an untouched vector visible: a count fault leaves it at 7.
        std::vector<HovrikRow> parsed(7);
        int maxButtons = 0;
        const QByteArray original = line;
        QCOMPARE(HovrikLines::parse6df2Line(line.data(), parsed, &maxButtons), result);
        // The parser must leave the line buffer it is given unchanged.
        QCOMPARE(line, original);
        QCOMPARE(int(parsed.size()), rows);
        if (firstKept) {
            // A kept first entry must show quality 1.0 and 8 buttons, as the default device in
            // these lines has.
            QCOMPARE(parsed[0].quality, 1.0f);
            QCOMPARE(parsed[0].buttonCount, 8);
        }
        // The rejected entry never shows its device as tracked.
        if (parsed.size() > 1)
            QCOMPARE(parsed[1].quality, -1.0f);
    }

    // Id 1 and id 1001 both fail in the old format, and after the failures the vector holds one
    // row.
    void oldLineIdOutOfRange()
    {
        SimHovrikDevice device;
        device.id = 1;
        QByteArray line = simHovrikOldLine({device});
        std::vector<HovrikRow> rows;
        QCOMPARE(HovrikLines::parse6dfLine(line.data(), rows), -1);
        QByteArray huge = "6df 1001 [0 1.0 0][0 0 0][1 0 0 0 1 0 0 0 1]";
        QCOMPARE(HovrikLines::parse6dfLine(huge.data(), rows), -1);
        QCOMPARE(rows.size(), size_t(1));
    }

    // seen is expected only for body id 0 with quality exactly 1.0. A missing count or a cut group
    // fails with -1.
    void headState_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("seen");
        QTest::newRow("id 0, quality 1.0") << QByteArray("6d 2 [0 1.000][0 0 0 0 0 0][1 0 0 0 1 0 0 0 1] [1 1.0]") << 0
                                           << true;
        QTest::newRow("quality 0.99") << QByteArray("6d 1 [0 0.990][0 0 0 0 0 0]") << 0 << false;
        QTest::newRow("id 1") << QByteArray("6d 1 [1 1.000][0 0 0 0 0 0]") << 0 << false;
        QTest::newRow("no bodies") << QByteArray("6d 0") << 0 << false;
        QTest::newRow("no count") << QByteArray("6d") << -1 << false;
        QTest::newRow("group cut") << QByteArray("6d 1 [0") << -1 << false;
    }
    void headState()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(bool, seen);
        // headSeen starts as the opposite of the expected value, so even the failing rows prove
        // that the parser wrote false.
        bool headSeen = !seen;
        QCOMPARE(HovrikLines::parseHeadState(line.data(), &headSeen), result);
        QCOMPARE(headSeen, seen);
    }

    // Expected values follow position / 100 × maximum + 0.5 cut to an integer. For example 12 →
    // 0.98 → 0, 13 → 1.02 → 1, and 99 at maximum 255 → 252.95 → 252, so position 99 never reaches
    // the maximum.
    void flashIntensity_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("intensity");
        const int maxFour[][3] = {{0, 0}, {12, 0}, {13, 1}, {37, 1}, {38, 2}, {62, 2}, {63, 3}, {87, 3}, {88, 4}, {99, 4}};
        for (const auto &p : maxFour)
            QTest::addRow("maximum 4 at %d", p[0]) << 4 << p[0] << p[1];
        QTest::newRow("maximum 255 at 99") << 255 << 99 << 252;
        QTest::newRow("maximum 100 at 99") << 100 << 99 << 99;
        // 29 / 100 x 50 + 0.5 is 15 exactly; in doubles it lands below.
        QTest::newRow("maximum 50 at 29") << 50 << 29 << 15;
    }
    void flashIntensity()
    {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, intensity);
        QCOMPARE(FlashIntensityTable::intensity(position, maximum), intensity);
    }

    // Model 0x0010 serials are serial ports, so ttyNN becomes COMNN. Model 0x0021 serials show as
    // five digits: 417 is padded to 00417, 1234567 is cut to its first five, and all zeros give an
    // empty text.
    void deviceTexts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("port");
        QTest::newRow("serial port tty01") << "0x0010" << "tty01" << "COM1";
        QTest::newRow("serial port tty12") << "0x0010" << "tty12" << "COM12";
        QTest::newRow("radio 417") << "0x0021" << "417" << "00417";
        QTest::newRow("radio 00000") << "0x0021" << "00000" << "";
        QTest::newRow("radio 1234567") << "0x0021" << "1234567" << "12345";
    }
    void deviceTexts()
    {
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, port);
        QCOMPARE(HovrikDevices::assignedPortText(model, serial), port);
        // For port devices, serialPortName must agree with assignedPortText.
        if (model == "0x0010")
            QCOMPARE(HovrikDevices::serialPortName(serial), port);
    }

    void keysPadOnlyWhereAsked()
    {
        using HovrikDevices::deviceKey;
        // The key joins vendor, model and serial. The last argument pads the serial to five
        // digits, turning 417 into 00417.
        QCOMPARE(deviceKey("0x00c7", "0x0021", "417", true), QString("0x00c70x002100417"));
        QCOMPARE(deviceKey("0x00a9", "0x0010", "tty1", false), QString("0x00a90x0010tty1"));
        // A record pads, so a four-character port serial never matches it.
        HovrikAssignment record(0);
        record.vendor = "0x00a9";
        record.model = "0x0010";
        record.serial = "tty1";
        QVERIFY(record.key() != deviceKey("0x00a9", "0x0010", "tty1", false));
        // withoutQuotes drops every quote, inner ones included.
        QCOMPARE(HovrikDevices::withoutQuotes("\"Hovrik \"radio\"\""), QString("Hovrik radio"));
    }

    void undoBookkeeping()
    {
        // Selected and deselected in one opening: nothing to restore.
        AssignmentUndo selectedThenDeselected;
        selectedThenDeselected.tookDevice("v", "m", "s");
        selectedThenDeselected.releasedDevice("v", "m", "s");
        selectedThenDeselected.clearIfNothingToRestore();
        // Taking and then releasing the same device cancel out, so the clear resets touched, both
        // restore flags and the serial.
        QVERIFY(!selectedThenDeselected.touched);
        QVERIFY(!selectedThenDeselected.restoreToNone && !selectedThenDeselected.restoreDevice);
        QVERIFY(selectedThenDeselected.serial.isEmpty());

        // A device given up that the body had at opening comes back.
        AssignmentUndo deselected;
        deselected.releasedDevice("v", "m", "s");
        deselected.clearIfNothingToRestore();
        // A release with no take leaves something to restore, so the serial is kept for it.
        QVERIFY(deselected.touched && deselected.restoreDevice && !deselected.restoreToNone);
        QCOMPARE(deselected.serial, QString("s"));
    }

    // Each value is written only when the record has target parameters and the value differs from
    // the current one within its maximum. A sync above its maximum does not block a valid flash
    // intensity.
    void targetWritesStayWithinMaxima_data()
    {
        QTest::addColumn<bool>("has");
        QTest::addColumn<int>("sync");
        QTest::addColumn<int>("flash");
        QTest::addColumn<bool>("writeSync");
        QTest::addColumn<bool>("writeFlash");
        // The body: sync 2 of at most 3, flash 4 of at most 8.
        QTest::newRow("unchanged") << true << 2 << 4 << false << false;
        QTest::newRow("both changed") << true << 3 << 8 << true << true;
        QTest::newRow("sync above maximum") << true << 4 << 4 << false << false;
        QTest::newRow("flash above maximum") << true << 2 << 9 << false << false;
        // 0 is within range and differs from 4, so the flash intensity is written.
        QTest::newRow("intensity 0") << true << 2 << 0 << false << true;
        QTest::newRow("no target parameters") << false << 3 << 0 << false << false;
    }
    void targetWritesStayWithinMaxima()
    {
        QFETCH(bool, has);
        QFETCH(int, sync);
        QFETCH(int, flash);
        QFETCH(bool, writeSync);
        QFETCH(bool, writeFlash);
        HovrikAssignment record(0);
        record.hasTargetParameter = has;
        record.maxSyncGroups = 3;
        record.syncGroups = 2;
        record.maxFlashIntensity = 8;
        record.flashIntensity = 4;
        const TargetWrites writes = targetWrites(record, sync, flash);
        QCOMPARE(writes.syncGroups, writeSync);
        QCOMPARE(writes.flashIntensity, writeFlash);
    }
};

MILVOR2_TEST_MAIN(TestHovrikLines)
#include "tst_hovriklines.moc"
