/*
 * Checks the body calibration file helpers against hand-written files in the BODYFILES_TESTDATA
 * folder. Data-driven rows put one path through the file check and the three readers. Further
 * tests look at the markers a good file fills in, the attribute sections, the target type chosen
 * for loading, body ids turned into file names, and the exact text of calibration log lines. Each
 * reader call gets a fresh record from filled(), so a refused read can be told apart from one that
 * wrote into the record. The last test deletes and recreates the log folder in the home directory
 * of the account that runs it.
 */
#include "bodycalfile.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The readers, the file check and the attribute sections against files
// written by hand, and the calibration log's line format.
class TestBodyCalFile : public QObject
{
    Q_OBJECT

    static QString data(const QString &name) { return QStringLiteral(BODYFILES_TESTDATA "/") + name; }

    // Returns a new copy on each call, so every reader in checkAndReaders starts from the same
    // state rather than from what the reader before it left behind.
    static oxa_body6dcal_type filled()
    {
        oxa_body6dcal_type cal;
        clearBody6dcal(&cal);
        cal.count = 7; // a marker of what the readers must leave alone
        return cal;
    }

    // QCOMPARE inside a helper returns only from the helper, so a mismatch marks the test failed
    // while the caller goes on with its next check.
    static void comparePosition(const oxa_body6dcal_type::Marker &m, double x, double y, double z)
    {
        QCOMPARE(m.position[0], x);
        QCOMPARE(m.position[1], y);
        QCOMPARE(m.position[2], z);
    }

private slots:
    // What the load dialog's table says about a file, and what the readers
    // make of it; the check and the readers differ on purpose in places.
    void checkAndReaders_data()
    {
        // file is a name inside the test data folder; check is what isBodyCalibrationFile must
        // answer; script and native are the codes expected from readScript and readNative, where 0
        // means the record was filled.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("script");
        QTest::addColumn<int>("native");

        // Native codes as these rows pair them: -1 for a file that cannot be opened, -2 for a
        // count that is not a number, -3 for a count out of range or an empty file, -4 for a
        // marker line of the wrong form, and -5, -6, -7 for letters in a position, cylinder or
        // emission.
        QTest::newRow("native, blanks and tabs") << "native_ok.txt" << true << -1 << 0;
        // Count 31 passes the file check, but the native reader refuses it with -3, one place
        // where check and reader differ.
        QTest::newRow("native count 31") << "native_count31.txt" << true << -1 << -3;
        QTest::newRow("native count 2") << "native_count2.txt" << false << -1 << -3;
        QTest::newRow("native count 2147483647") << "native_count_intmax.txt" << false << -1 << -3;
        QTest::newRow("native negative count") << "native_count_negative.txt" << false << -1 << -3;
        QTest::newRow("native count of letters") << "native_count_letters.txt" << false << -1 << -2;
        QTest::newRow("empty file") << "native_empty.txt" << false << -1 << -3;
        QTest::newRow("cyl with 7 fields") << "native_cyl_seven_fields.txt" << false << -1 << -4;
        QTest::newRow("CYL in capitals") << "native_cyl_capitals.txt" << false << -1 << -4;
        QTest::newRow("position of letters") << "native_position_letters.txt" << false << -1 << -5;
        QTest::newRow("cylinder of letters") << "native_cylinder_letters.txt" << false << -1 << -6;
        QTest::newRow("emission of letters") << "native_emission_letters.txt" << false << -1 << -7;
        // The reverse case: an empty line between markers passes the check, but the native reader
        // stops on it with -4.
        QTest::newRow("empty line between markers") << "native_empty_line_between.txt" << true << -1 << -4;
        QTest::newRow("marker line missing") << "native_missing_line.txt" << false << -1 << -4;
        QTest::newRow("missing file") << "no-such-file.txt" << false << -1 << -1;

        // Every script row has native -2. The script reader answers only 0 or -1, and the check
        // goes its own way: it refuses the log entry, the three-marker script and the one-cylinder
        // script although they read as scripts, and it accepts the two-body and 31-marker scripts
        // although the script reader refuses them.
        QTest::newRow("log entry with target type") << "script_log_entry.txt" << false << 0 << -2;
        QTest::newRow("script of 4 markers") << "script_plain.txt" << true << 0 << -2;
        QTest::newRow("script of 3 markers") << "script_count3.txt" << false << 0 << -2;
        QTest::newRow("script naming two bodies") << "script_two_bodies.txt" << true << -1 << -2;
        QTest::newRow("script with one cylinder line") << "script_one_cylinder.txt" << false << 0 << -2;
        QTest::newRow("script of 31 markers") << "script_31_markers.txt" << true << -1 << -2;
        QTest::newRow("5dof script short of cylinders") << "script_5dof_missing_cylinders.txt" << false << -1 << -2;
        QTest::newRow("script with 2 emissions for 3 markers") << "script_two_emissions.txt" << false << -1 << -2;
        QTest::newRow("script short of marker lines") << "script_too_few_markers.txt" << false << -1 << -2;
    }

    void checkAndReaders()
    {
        QFETCH(QString, file);
        QFETCH(bool, check);
        QFETCH(int, script);
        QFETCH(int, native);

        const QString path = data(file);
        QCOMPARE(BodyCalFile::isBodyCalibrationFile(path), check);

        oxa_body6dcal_type cal = filled();
        QCOMPARE(BodyCalFile::readScript(path, &cal), script);
        // Only refused reads are checked for an untouched record; what a successful read fills in
        // is left to the tests below.
        if (script != 0)
            QCOMPARE(cal.count, 7);

        cal = filled();
        QCOMPARE(BodyCalFile::readNative(path, &cal), native);
        if (native != 0)
            QCOMPARE(cal.count, 7);

        cal = filled();
        // readBodyFile gives 0 when the script reader succeeds and otherwise the native reader's
        // code; for example, script_log_entry.txt (script 0, native -2) expects 0, and
        // native_count2.txt (script -1, native -3) expects -3.
        const int expected = script == 0 ? 0 : native;
        QCOMPARE(BodyCalFile::readBodyFile(path, &cal), expected);
    }

    // native_ok.txt holds four markers: one with a position only, one with a cylinder, one with an
    // emission and one with values below one. The count of 7 from filled() must be replaced by 4.
    void nativeReaderFillsMarkers()
    {
        oxa_body6dcal_type cal = filled();
        QCOMPARE(BodyCalFile::readNative(data("native_ok.txt"), &cal), 0);
        QCOMPARE(cal.count, 4);

        comparePosition(cal.markers[0], 10.5, 20.25, -30.0);
        QVERIFY(!cal.markers[0].hasCylinder);
        QVERIFY(!cal.markers[0].hasEmission);

        comparePosition(cal.markers[1], 1, 2, 3);
        QVERIFY(cal.markers[1].hasCylinder);
        QVERIFY(!cal.markers[1].hasEmission);
        QCOMPARE(cal.markers[1].cylinder[2], 1.0);
        QCOMPARE(cal.markers[1].cylinder[3], 5.5);

        comparePosition(cal.markers[2], -1, -2, -3);
        QVERIFY(!cal.markers[2].hasCylinder);
        QVERIFY(cal.markers[2].hasEmission);
        QCOMPARE(cal.markers[2].emission[1], 1.0);
        QCOMPARE(cal.markers[2].emission[3], 45.0);

        comparePosition(cal.markers[3], 0.001, 0.002, 0.003);
        QVERIFY(!cal.markers[3].hasCylinder && !cal.markers[3].hasEmission);
    }

    // A calibration log entry reads back as a script: four markers, each with an emission and none
    // with a cylinder, and the sign of an emission direction is kept.
    void scriptReaderTakesLogEntries()
    {
        oxa_body6dcal_type cal = filled();
        QCOMPARE(BodyCalFile::readScript(data("script_log_entry.txt"), &cal), 0);
        QCOMPARE(cal.count, 4);
        comparePosition(cal.markers[0], 10.0, -20.5, 0.0);
        comparePosition(cal.markers[3], 0.0, 0.0, 55.125);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(cal.markers[i].hasEmission);
            QVERIFY(!cal.markers[i].hasCylinder);
        }
        QCOMPARE(cal.markers[1].emission[1], 1.0);
        QCOMPARE(cal.markers[1].emission[3], 30.5);
        QCOMPARE(cal.markers[3].emission[1], -1.0);
    }

    // One cylinder line flags every marker: the k-th line gives marker k its
    // values, markers without a line of their own get zeros.
    void scriptCylinderLineFlagsEveryMarker()
    {
        oxa_body6dcal_type cal = filled();
        QCOMPARE(BodyCalFile::readScript(data("script_one_cylinder.txt"), &cal), 0);
        QCOMPARE(cal.count, 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(cal.markers[i].hasCylinder);
            QVERIFY(!cal.markers[i].hasEmission);
        }
        QCOMPARE(cal.markers[0].cylinder[2], 1.0);
        QCOMPARE(cal.markers[0].cylinder[3], 4.5);
        for (int i = 1; i < 3; ++i) {
            for (double v : cal.markers[i].cylinder)
                QCOMPARE(v, 0.0);
        }
        comparePosition(cal.markers[2], 7, 8, 9);
    }

    // Each row reads one file with one body id. On attr_all.txt the type and description depend on
    // the id, while the minimum stereo count and the residual are the same for every id.
    void attributeSections_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("minStereo");
        QTest::addColumn<QString>("residual"); // "-": none
        QTest::addColumn<QString>("display");

        // With a description, the display text is the description followed by the id in
        // parentheses; without one, it is the id alone.
        QTest::newRow("all sections, standard") << "attr_all.txt" << "standard b01" << "is5dof" << "My \"Pointer\" #1" << 4
                                                << "0.123" << "My \"Pointer\" #1 (standard b01)";
        // The same file gives no type for the digisense id, and neither type nor description for
        // the probekit id.
        QTest::newRow("all sections, finger tracking") << "attr_all.txt" << "digisense b02" << "" << "My \"Pointer\" #1"
                                                       << 4 << "0.123" << "My \"Pointer\" #1 (digisense b02)";
        QTest::newRow("all sections, pointer") << "attr_all.txt" << "probekit b05" << "" << "" << 4 << "0.123"
                                               << "probekit b05";
        // An id that differs from standard b01 only in case gets neither type nor description.
        QTest::newRow("capital id prefix") << "attr_all.txt" << "Standard B01" << "" << "" << 4 << "0.123"
                                           << "Standard B01";
        // Loose headers still yield type and description, but give no minimum stereo count (0) and
        // no residual.
        QTest::newRow("loose headers") << "attr_loose.txt" << "standard b01" << "is5dof" << "Tool" << 0 << "-"
                                       << "Tool (standard b01)";
        QTest::newRow("no sections") << "native_ok.txt" << "standard b01" << "" << "" << 0 << "-" << "standard b01";
        // A file without sections can still give a type for its id through a script line.
        QTest::newRow("type from a script line") << "script_log_entry.txt" << "standard b07" << "tt_5dof" << "" << 0
                                                 << "-" << "standard b07";
        QTest::newRow("missing file") << "no-such-file.txt" << "standard b01" << "" << "" << 0 << "-"
                                      << "standard b01";
    }

    // tipResidual answers a null string when there is no residual; it is mapped to "-" so that a
    // null answer and an empty one compare differently.
    void attributeSections()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(QString, description);
        QFETCH(int, minStereo);
        QFETCH(QString, residual);
        QFETCH(QString, display);

        const QString path = data(file);
        QCOMPARE(BodyCalFile::typeText(id, path), type);
        QCOMPARE(BodyCalFile::description(path, id), description);
        QCOMPARE(BodyCalFile::minStereoMarkers(path), minStereo);
        const QString tip = BodyCalFile::tipResidual(path);
        QCOMPARE(tip.isNull() ? QStringLiteral("-") : tip, residual);
        QCOMPARE(BodyCalFile::displayText(path, id), display);
    }

    // Only the exact lowercase text is5dof maps to a 5dof type: cylinders on five or more markers
    // give tt_2x5dof_cyl, on four give tt_5dof_cyl, and none give tt_5dof. Any other text,
    // including a script's own target type or capitals, gives tt_std.
    void targetTypeForLoading_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("markers");
        QTest::addColumn<bool>("cylinders");
        QTest::addColumn<QString>("targetType");

        QTest::newRow("5dof, 6 cylinders") << "is5dof" << 6 << true << "tt_2x5dof_cyl";
        QTest::newRow("5dof, 5 cylinders") << "is5dof" << 5 << true << "tt_2x5dof_cyl";
        QTest::newRow("5dof, 4 cylinders") << "is5dof" << 4 << true << "tt_5dof_cyl";
        QTest::newRow("5dof, no cylinders") << "is5dof" << 6 << false << "tt_5dof";
        QTest::newRow("no type") << "" << 6 << true << "tt_std";
        QTest::newRow("script's own type") << "tt_5dof_cyl" << 4 << true << "tt_std";
        QTest::newRow("type in capitals") << "IS5DOF" << 4 << true << "tt_std";
    }

    void targetTypeForLoading()
    {
        QFETCH(QString, typeText);
        QFETCH(int, markers);
        QFETCH(bool, cylinders);
        QFETCH(QString, targetType);

        oxa_body6dcal_type cal;
        clearBody6dcal(&cal);
        cal.count = markers;
        // Every marker gets the same hasCylinder flag, so these rows never build a record with
        // cylinders on only some markers.
        for (int i = 0; i < markers; ++i)
            cal.markers[i].hasCylinder = cylinders;
        QCOMPARE(BodyCalFile::targetTypeForLoading(typeText, cal), targetType);
    }

    // As these rows show, each '.', '/' and '\\' becomes one '_', while dashes, underscores and
    // spaces stay: "../../etc b01" has six such characters before etc and becomes "______etc b01".
    void bodyIdsAsFileNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "standard b01" << "standard b01";
        QTest::newRow("dashes and underscores") << "my_type-2 b03" << "my_type-2 b03";
        QTest::newRow("parent folder") << "../../etc b01" << "______etc b01";
        QTest::newRow("absolute") << "/tmp/x b01" << "_tmp_x b01";
        QTest::newRow("backslash and dots") << "..\\x b01" << "___x b01";
    }

    void bodyIdsAsFileNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, fileName);
        QCOMPARE(BodyCalFile::fileNameForBodyId(id), fileName);
    }

    // 99 characters is the longest id accepted; 100 is refused.
    void bodyIdLength()
    {
        QVERIFY(BodyCalFile::isValidBodyId(QString(99, QLatin1Char('a'))));
        QVERIFY(!BodyCalFile::isValidBodyId(QString(100, QLatin1Char('a'))));
    }

    // After the marker label (m03, m12, m01, always two digits), each number fills 15 characters
    // including its padding, with three decimals. The emission angle in the last field is the
    // exception and is written as 30.5.
    void logLines()
    {
        const double position[3] = {10.0, -20.5, 1234567.125};
        const double cylinder[4] = {0.0, 0.0, 1.0, 4.25};
        const double emission[4] = {0.0, -1.0, 0.0, 30.5};
        QCOMPARE(BodyCalFile::calibrationLogMarkerLine("standard b01", 3, position),
                 QStringLiteral("milvor2 set body marker standard b01 m03         10.000        -20.500    1234567.125"));
        QCOMPARE(BodyCalFile::calibrationLogCylinderLine("standard b01", 12, cylinder),
                 QStringLiteral("milvor2 set body marker_cylinder standard b01 m12          0.000          0.000"
                                "          1.000          4.250"));
        QCOMPARE(BodyCalFile::calibrationLogEmissionLine("standard b01", 1, emission),
                 QStringLiteral("milvor2 set body marker_emission standard b01 m01          0.000         -1.000"
                                "          0.000           30.5"));
        // The separator is '#' followed by 69 dashes, 70 characters in all, as the size check
        // confirms.
        QCOMPARE(BodyCalFile::calibrationLogSeparator(),
                 QStringLiteral("#---------------------------------------------------------------------"));
        QCOMPARE(BodyCalFile::calibrationLogSeparator().size(), 70);
        // The day of the month has no leading zero ("Dec 1"), while hours, minutes and seconds
        // keep theirs ("09:03:05").
        QCOMPARE(BodyCalFile::calibrationLogTimestamp(QDateTime(QDate(2018, 7, 24), QTime(9, 3, 5))),
                 QStringLiteral("Tue Jul 24 09:03:05 2018"));
        QCOMPARE(BodyCalFile::calibrationLogTimestamp(QDateTime(QDate(2019, 12, 1), QTime(23, 59, 0))),
                 QStringLiteral("Sun Dec 1 23:59:00 2019"));
    }

    // Appending never creates the folder; with the folder there, every
    // line lands at the end.
    void logAppendsOnlyIntoAnExistingFolder()
    {
        // Removing the folder clears any log from an earlier run, so the read-back below sees only
        // the appends made here.
        const QString folder = QDir::homePath() + "/.OXA/Milvor2";
        QDir(folder).removeRecursively();
        // With no folder, the append must write nothing and must not create the folder.
        appendCalibrationLog("lost");
        QVERIFY(!QDir(folder).exists());

        // mkpath also creates the parent folders; after that, all three appends must land in one
        // file, in order.
        QVERIFY(QDir().mkpath(folder));
        appendCalibrationLog("first");
        // Each append ends its text with a newline, so the read-back shows calibrationLogEnd as
        // the separator followed by two line breaks between "first" and "second".
        appendCalibrationLog(BodyCalFile::calibrationLogEnd());
        appendCalibrationLog("second");
        QFile f(BodyCalFile::calibrationLogPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("first\n#---------------------------------------------------------------------"
                                         "\n\n\nsecond\n"));
    }
};

MILVOR2_TEST_MAIN(TestBodyCalFile)
#include "tst_bodycalfile.moc"
