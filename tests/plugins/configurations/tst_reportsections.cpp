// The sections of the report this far: [System overview] with its camera
// and calibrated bodies tables, [Version info], [Frontend modules (loaded)]
// and [Hardware info], each against a fixture controller that a test row
// changes where it matters.

#include "reportfixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

// Returns the first line, in list order, that begins with the prefix, or a null QString when none
// does, so a caller can compare the result with an expected "" to assert that a line is absent.
QString lineStartingWith(const QStringList &lines, const QString &start)
{
    for (const QString &line : lines)
        if (line.startsWith(start))
            return line;
    return QString();
}

// The two adjacent literals join into one heading; cameraRow and cameraTableWithoutCameras compare
// the report's first line with it character for character, so any column width or spacing change
// in the camera table has to be made here too.
const char CameraHeading[] = "ID |     Typ       |  SN   | Focal[mm] | Intens |     x[mm]       y[mm]       z[mm] "
                             "|   Yaw[deg]  Pitch[deg]   Roll[deg]";
// Each run of dashes is as wide as the heading column above it, for example 3 under "ID " and 15
// under the type column, with '|' at the same positions.
const char CameraRule[] = "---|---------------|-------|-----------|--------|-----------------------------------"
                          "|-----------------------------------";

}

// Qt Test pairs each *_data slot, which declares columns and rows, with the slot of the same name,
// which runs once per row. Each test builds a ReportFixture, loads settings into its simulated
// controller through f.sim, starts it, and captures the lines of one writer call through
// f.section. It then checks those lines and, through f.gets() or f.sim->commands(), which queries
// the writer sent. A value of "@error" in a row's settings is paired with failure text or a
// fallback in the expected output.
class TestReportSections : public QObject
{
    Q_OBJECT

private slots:
    // With the default settings the network is DHCP; at "v1.21" the current address is asked for
    // and written as "address / mask gateway gw", while at "v1.20" it is never asked for.
    void networkLine_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("asksCurrentAddress");
        QTest::newRow("dhcp at 1.21 names the current address")
            << "v1.21" << Settings{}
            << "Network      : DHCP, currently using 192.168.10.20 / 255.255.255.0 gateway 192.168.10.1" << true;
        QTest::newRow("dhcp at 1.20 does not ask") << "v1.20" << Settings{} << "Network      : DHCP" << false;
        // Three expected lines leave only "DHCP" even though the current address is still asked
        // for: "none", two parts instead of three, and a failed query.
        QTest::newRow("dhcp, no current address")
            << "v1.21" << Settings{{"system ethernet_ip", "none"}} << "Network      : DHCP" << true;
        QTest::newRow("dhcp, two parts only")
            << "v1.21" << Settings{{"system ethernet_ip", "192.168.10.20 255.255.255.0"}} << "Network      : DHCP" << true;
        QTest::newRow("dhcp, address fails")
            << "v1.21" << Settings{{"system ethernet_ip", "@error"}} << "Network      : DHCP" << true;
        QTest::newRow("fixed ip")
            << "v1.21" << Settings{{"system net", "static"}, {"system net ip", "10.0.0.5 255.0.0.0 10.0.0.1"}}
            << "Network      : Fix IP using 10.0.0.5 / 255.0.0.0 gateway 10.0.0.1" << false;
        QTest::newRow("fixed ip, empty parts kept")
            << "v1.21" << Settings{{"system net", "static"}, {"system net ip", "10.0.0.5  255.0.0.0 10.0.0.1"}}
            << "Network      : Fix IP using 10.0.0.5 /  gateway 255.0.0.0" << false;
        // A failed "system net" query is not treated as DHCP, so the static address is read and
        // written.
        QTest::newRow("system net fails, fixed ip answers")
            << "v1.21" << Settings{{"system net", "@error"}, {"system net ip", "10.0.0.5 255.0.0.0 10.0.0.1"}}
            << "Network      : Fix IP using 10.0.0.5 / 255.0.0.0 gateway 10.0.0.1" << false;
        // With no static address in the settings, both this row and the upper-case "DHCP" row
        // expect the label with nothing after it. The match against dhcp is therefore
        // case-sensitive, and every other mode value goes down the static path.
        QTest::newRow("fixed ip none") << "v1.21" << Settings{{"system net", "static"}} << "Network      :" << false;
        QTest::newRow("DHCP in capitals is no dhcp") << "v1.21" << Settings{{"system net", "DHCP"}}
                                                     << "Network      :" << false;
    }
    // Index 1 is the network line because writeOverviewLines writes the controller line first;
    // type receives the coordinate type and is not checked here.
    void networkLine()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QString, line);
        QFETCH(bool, asksCurrentAddress);
        ReportFixture f("full", protocol);
        apply(*f.sim, settings);
        QVERIFY(f.start());
        QString type;
        const QStringList lines = f.section([&type](ExportConfiguration &r) { r.writeOverviewLines(&type); });
        QCOMPARE(lines.value(1), line);
        // Checks that the current-address query is sent only where the row expects it, not merely
        // that the text matches.
        QCOMPARE(f.gets().contains("system ethernet_ip"), asksCurrentAddress);
    }

    void syncLine_data()
    {
        QTest::addColumn<Settings>("settings");
        // A row with "" expects no line beginning with "Sync" at all.
        QTest::addColumn<QString>("line");   // empty: no sync line at all
        // The internal frequency is written with two decimals and a trailing blank, but a failed
        // frequency query gives "0.0" instead.
        QTest::newRow("internal signal, the line ends in a blank")
            << Settings{} << "Sync         : direct settings; internal generated signal with 60.00 [Hz] ";
        QTest::newRow("internal, frequency fails")
            << Settings{{"pulsebox internal_frequency d01", "@error"}}
            << "Sync         : direct settings; internal generated signal with 0.0 [Hz] ";
        // For an external source, the source name and the divisor go into the line. A failed
        // divisor falls back to 1, and a failed source leaves the name empty between "external"
        // and "signal".
        QTest::newRow("external signal")
            << Settings{{"pulsebox source d01", "lemo"}, {"pulsebox external_divisor d01", "2"}}
            << "Sync         : direct settings; external lemo signal; divisor for external signal = 2";
        QTest::newRow("external, divisor fails")
            << Settings{{"pulsebox source d01", "lemo"}, {"pulsebox external_divisor d01", "@error"}}
            << "Sync         : direct settings; external lemo signal; divisor for external signal = 1";
        QTest::newRow("source fails")
            << Settings{{"pulsebox source d01", "@error"}}
            << "Sync         : direct settings; external  signal; divisor for external signal = 1";
        // All double quotes are removed from the mode description, the inner ones too, so the
        // quoted value `"Studio "120" Hz"` is written as Studio 120 Hz. A failed description
        // becomes "Error".
        QTest::newRow("a mode with its description")
            << Settings{{"pulsebox active_mode", "t02"}, {"pulsebox mode_desc t02", "\"Studio \"120\" Hz\""}}
            << "Sync         : Studio 120 Hz";
        QTest::newRow("mode description fails")
            << Settings{{"pulsebox active_mode", "t02"}, {"pulsebox mode_desc t02", "@error"}} << "Sync         : Error";
        // Unavailability, a failed availability query, a pulsebox count of 0 and a failed count
        // all give the same "not available" text.
        QTest::newRow("not available") << Settings{{"pulsebox available", "no"}} << "Sync         : not available";
        QTest::newRow("availability fails") << Settings{{"pulsebox available", "@error"}}
                                            << "Sync         : not available";
        QTest::newRow("no pulsebox") << Settings{{"pulsebox number_of_pulseboxes", "0"}}
                                     << "Sync         : not available";
        QTest::newRow("count fails") << Settings{{"pulsebox number_of_pulseboxes", "@error"}}
                                     << "Sync         : not available";
        // A failed active-mode query is the only row here that drops the sync line entirely.
        QTest::newRow("active mode fails") << Settings{{"pulsebox active_mode", "@error"}} << "";
    }
    // The overview has 4 lines (controller, network, sync, calibration), or 3 when no sync line is
    // written; the calibration line is always last.
    void syncLine()
    {
        QFETCH(Settings, settings);
        QFETCH(QString, line);
        ReportFixture f;
        apply(*f.sim, settings);
        QVERIFY(f.start());
        QString type;
        const QStringList lines = f.section([&type](ExportConfiguration &r) { r.writeOverviewLines(&type); });
        QCOMPARE(lineStartingWith(lines, "Sync"), line);
        QCOMPARE(lines.size(), line.isEmpty() ? 3 : 4);
        QVERIFY(lines.last().startsWith("Calibration  : "));
    }

    // When both hostname and serial fail, each becomes "Error" while the version part stays. A
    // failed coordinate type and a failed date give a lower-case "error mode; error", and the
    // coordinate type handed back to the caller through type is "error" as well.
    void controllerAndCalibrationFallbacks()
    {
        ReportFixture f;
        apply(*f.sim, {{"system hostname", "@error"}, {"system controller_serial", "@error"},
                       {"spacelearn coordinate_type", "@error"}, {"spacelearn last_date", "@error"}});
        QVERIFY(f.start());
        QString type;
        const QStringList lines = f.section([&type](ExportConfiguration &r) { r.writeOverviewLines(&type); });
        QCOMPARE(lines.first(), QString("Controller   : Error, S/N Error, v2.14.1"));
        QCOMPARE(lines.last(), QString("Calibration  : error mode; error"));
        QCOMPARE(type, QString("error"));
    }

    // Camera 1's row in the camera table.
    void cameraRow_data()
    {
        QTest::addColumn<QString>("coordinateType");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("row");
        // Number, model, serial, focal length and intensity of camera 1 as the fixture provides
        // them by default; position and angles follow in two 3-value blocks.
        const QString head = "01 |         ARC-6 | 30411 |       3.5 |      6 | ";
        QTest::newRow("identity: yaw from atan2 of 0 and -0")
            << "normal" << Settings{} << head + "      1.0         2.0         3.0 |      180.0         0.0         0.0";
        // The powerwall type turns the position (1, 2, 3) into (1, -3, 2), that is x, -z, y, and
        // the identity rotation into angles 0, 90, 0. "powerwall_standing" is the only other
        // powerwall type listed, and it is left as in "normal".
        QTest::newRow("identity in a powerwall room")
            << "powerwall" << Settings{} << head + "      1.0        -3.0         2.0 |        0.0        90.0         0.0";
        QTest::newRow("powerwall_standing is not converted")
            << "powerwall_standing" << Settings{}
            << head + "      1.0         2.0         3.0 |      180.0         0.0         0.0";
        // Angles below zero are shifted into 0 to 360 degrees, which is how 315 and 225 appear in
        // this row.
        QTest::newRow("negative angles get 360")
            << "normal" << Settings{{"tracking room c01", "10 20 30 1 0 -0.5 0 1 -0.5 -0.5 -0.5 0"}}
            << head + "     10.0        20.0        30.0 |      315.0        90.0       225.0";
        // A position value that is not a number zeroes all three coordinates but leaves the
        // rotation alone. A matrix value that is not a number zeroes the whole matrix, and the
        // zero matrix still yields the angles 180, 90, 0.
        QTest::newRow("non-numeric x zeroes the position, not the angles")
            << "normal" << Settings{{"tracking room c01", "1x 2 3 1 0 0 0 1 0 0 0 1"}}
            << head + "      0.0         0.0         0.0 |      180.0         0.0         0.0";
        QTest::newRow("non-numeric rotation value zeroes the matrix")
            << "normal" << Settings{{"tracking room c01", "1 2 3 1 0 0 0 1 0 0 0 one"}}
            << head + "      1.0         2.0         3.0 |      180.0        90.0         0.0";
        // By contrast, "none", 11 parts, 13 parts (the double blank adds an empty part) and a
        // failed query all print zeros for every position and angle, with no 180 from the angle
        // math.
        QTest::newRow("not placed") << "powerwall" << Settings{{"tracking room c01", "none"}}
                                    << head + "      0.0         0.0         0.0 |        0.0         0.0         0.0";
        QTest::newRow("eleven values") << "normal" << Settings{{"tracking room c01", "1 2 3 1 0 0 0 1 0 0 0"}}
                                       << head + "      0.0         0.0         0.0 |        0.0         0.0         0.0";
        QTest::newRow("a double blank makes thirteen parts")
            << "normal" << Settings{{"tracking room c01", "1 2  3 1 0 0 0 1 0 0 0 1"}}
            << head + "      0.0         0.0         0.0 |        0.0         0.0         0.0";
        QTest::newRow("room fails") << "normal" << Settings{{"tracking room c01", "@error"}}
                                    << head + "      0.0         0.0         0.0 |        0.0         0.0         0.0";
        // When the camera query fails, the model and serial columns are blank; a failed focal
        // length becomes 0.0 and a failed intensity becomes blank.
        QTest::newRow("camera unknown, focal and intensity fail")
            << "normal"
            << Settings{{"camera camera c01", "@error"}, {"camera focal_length c01", "@error"},
                        {"camera flash_intensity c01", "@error"}}
            << "01 |               |       |       0.0 |        |       1.0         2.0         3.0 |      180.0"
               "         0.0         0.0";
        // Focal lengths that are not numbers print 0.0, as failed ones do. A failed model
        // description blanks only the type, and the serial is still written.
        QTest::newRow("model description fails, focal no number")
            << "normal" << Settings{{"camera model_desc arc6", "@error"}, {"camera focal_length c01", "n/a"}}
            << "01 |               | 30411 |       0.0 |      6 |       1.0         2.0         3.0 |      180.0"
               "         0.0         0.0";
        // Values wider than their column push the rest of the row to the right rather than being
        // truncated; the quotes inside the description are removed.
        QTest::newRow("long texts are not cut")
            << "normal"
            << Settings{{"camera model_desc arc6", "\"ARC-6 long \"range\"\""}, {"camera flash_intensity c01", "1234567"}}
            << "01 | ARC-6 long range | 30411 |       3.5 | 1234567 |       1.0         2.0         3.0 |      180.0"
               "         0.0         0.0";
    }
    // The row count of 2 + 4 is the heading and rule followed by the four cameras of the fixture's
    // default settings; only camera 1's row is compared.
    void cameraRow()
    {
        QFETCH(QString, coordinateType);
        QFETCH(Settings, settings);
        QFETCH(QString, row);
        ReportFixture f;
        apply(*f.sim, settings);
        QVERIFY(f.start());
        const QStringList lines = f.section([&](ExportConfiguration &r) { r.writeCameraTable(coordinateType); });
        QCOMPARE(lines.size(), 2 + 4);
        QCOMPARE(lines.at(0), QString(CameraHeading));
        QCOMPARE(lines.at(1), QString(CameraRule));
        QCOMPARE(lines.at(2), row);
    }

    // A count of 0 leaves only heading and rule; a failed count adds an error line after them. In
    // both cases the count is the only query sent.
    void cameraTableWithoutCameras_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("no camera") << "0" << QStringList{};
        QTest::newRow("count fails") << "@error" << QStringList{"Number of cameras: Error -32"};
    }
    void cameraTableWithoutCameras()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, tail);
        ReportFixture f;
        f.sim->setParameter("camera number_of_cameras", count);
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCameraTable("normal"); });
        QCOMPARE(lines, QStringList({CameraHeading, CameraRule}) + tail);
        QCOMPARE(f.gets(), QStringList{"camera number_of_cameras"});
    }

    // Counts the report loops over, read as the controller gives them: a
    // count below 0 or beyond what the wire numbers is the read's error, and
    // the report asks nothing more for that list.
    void countsBeyondTheWireFailTheRead_data()
    {
        // -1, 100 and INT_MAX fail the read, while 0 and 99 are accepted. For 99, exactly 99
        // description queries are expected.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("bodyQueries");
        QTest::newRow("-1") << "-1" << "Error: Cannot get number of standard bodies" << 0;
        QTest::newRow("0") << "0" << "" << 0;
        QTest::newRow("99") << "99" << "" << 99;
        QTest::newRow("100") << "100" << "Error: Cannot get number of standard bodies" << 0;
        QTest::newRow("INT_MAX") << "2147483647" << "Error: Cannot get number of standard bodies" << 0;
    }
    void countsBeyondTheWireFailTheRead()
    {
        QFETCH(QString, count);
        QFETCH(QString, line);
        QFETCH(int, bodyQueries);
        ReportFixture f;
        f.sim->setParameter("body number_of_bodies standard", count);
        QVERIFY(f.start());
        // The 20-second bound would be exceeded if a count such as INT_MAX were looped over query
        // by query instead of being rejected.
        QElapsedTimer timer;
        timer.start();
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        QVERIFY(timer.elapsed() < 20000);
        QCOMPARE(lines.contains("Error: Cannot get number of standard bodies"), !line.isEmpty());
        // Counts only description queries of standard bodies with a purely numeric id after "b".
        QCOMPARE(f.gets().filter(QRegularExpression("^body desc standard b\\d+$")).size(), bodyQueries);
    }

    // Each body row holds a right-aligned id (B for standard, F for hovrik), the description
    // right-aligned to the longest one, the marker count in a 10-wide column, and the status.
    // Standard ids are zero-padded ("B07"), while hovrik ids are not ("  F1", " F12").
    void bodyRows()
    {
        ReportFixture f;
        // 99: no "b%02d" body beyond it can be addressed (a count of 100
        // fails the read, see countsBeyondTheWireFailTheRead).
        apply(*f.sim, {{"body number_of_bodies standard", "99"},
                       {"body desc standard b07", "\"wand\""},
                       {"body number_of_marker standard b07", "5"},
                       {"body calibrated standard b07", "yes"},
                       {"body targetlib_name standard b07", "T7"},
                       {"body desc standard b99", "\"Room \"frame\" of reference, the long one\""},
                       {"body number_of_bodies hovrik", "12"},
                       {"body desc hovrik b12", "Hovrik twelve"},
                       {"body calibrated hovrik b12", "no"}});
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        // The description of b99, 37 characters once its quotes are removed, sets the width of the
        // description column for every row, for example "wand" padded to 37.
        QVERIFY(lines.contains(" B07 |                                  wand |          5 | Target Library: T7"));
        QVERIFY(lines.contains(" B99 | Room frame of reference, the long one |          0 | not calibrated"));
        // This unquoted hovrik description is written unchanged, and an unset marker count shows
        // 0.
        QVERIFY(lines.contains(" F12 |                         Hovrik twelve |          0 | not calibrated"));
        QVERIFY(lines.contains("  F1 |                              Hovrik 1 |          5 | Full"));
        QVERIFY(lines.contains(" B02 |                                  Head |          5 | manually calibrated, looks like T3"));
        // standard, hovrik, probekit; no reference bodies; digisense not available.
        QCOMPARE(lines.size(), 4 + 99 + 12 + 1 + 1);
        // The section ends with an empty line, which is the final +1 of the size.
        QCOMPARE(lines.last(), QString());
    }

    // The status column and the custom calibration scan by protocol.
    void calibrationStatusByProtocol_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("scans");
        QTest::newRow("1.11") << "v1.11" << false;
        QTest::newRow("1.12") << "v1.12" << true;
    }
    void calibrationStatusByProtocol()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, scans);
        ReportFixture f("full", protocol);
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        QCOMPARE(f.sim->commands().contains("milvor2 targetlib check_custom_calibration"), scans);
        const QStringList statusQueries = f.gets().filter(
            QRegularExpression("^(inertial|body calibrated|body targetlib_name|body inertial_sensor|targetlib)"));
        QCOMPARE(statusQueries.isEmpty(), !scans);
        // Index 4 is the first body row, after the 4 lines that open the table.
        QCOMPARE(lines.value(4), scans ? QString(" B01 |                               Pointer |          4 | Target Library: T7")
                                       : QString(" B01 |                               Pointer |          4 | "));
    }

    // The expected statuses give an order. A "no" or failed calibrated flag means "not
    // calibrated". Otherwise, with inertial available, a sensor with hand-eye gives "Full", and a
    // sensor whose hand-eye is "none" or failed gives "Optical". After that comes the target
    // library name, and when that name is failed or "none", "manually calibrated" with a hint from
    // the custom map.
    void calibrationStatusRules_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("status");
        QTest::newRow("from the target library") << Settings{} << "Target Library: T7";
        QTest::newRow("not calibrated beats all") << Settings{{"body calibrated standard b01", "no"},
                                                              {"body inertial_sensor standard b01", "s01"}}
                                                  << "not calibrated";
        QTest::newRow("calibrated flag fails") << Settings{{"body calibrated standard b01", "@error"}}
                                               << "not calibrated";
        QTest::newRow("hand-eye sensor beats the library")
            << Settings{{"body inertial_sensor standard b01", "s01"}} << "Full";
        QTest::newRow("sensor without hand-eye")
            << Settings{{"body inertial_sensor standard b01", "s02"}, {"inertial sensor_handeye s02", "none"}}
            << "Optical";
        QTest::newRow("hand-eye query fails counts as none")
            << Settings{{"body inertial_sensor standard b01", "s02"}, {"inertial sensor_handeye s02", "@error"}}
            << "Optical";
        // With inertial unavailable, the sensor setting is ignored and the library name decides.
        QTest::newRow("sensor ignored without inertial")
            << Settings{{"inertial available", "no"}, {"body inertial_sensor standard b01", "s01"}}
            << "Target Library: T7";
        QTest::newRow("library name fails counts as none")
            << Settings{{"body targetlib_name standard b01", "@error"}} << "manually calibrated";
        // A custom-map entry under t02 that names "standard b01" adds ", looks like T7" to the
        // manual status of B01.
        QTest::newRow("custom calibration from the map")
            << Settings{{"body targetlib_name standard b01", "none"}, {"targetlib target_status_calibrated_custom t02", "standard b01"}}
            << "manually calibrated, looks like T7";
    }
    void calibrationStatusRules()
    {
        QFETCH(Settings, settings);
        QFETCH(QString, status);
        ReportFixture f;
        apply(*f.sim, settings);
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        // B01 is the fixture's default "Pointer" body with 4 markers; only the status changes from
        // row to row.
        QCOMPARE(lines.value(4), " B01 |                               Pointer |          4 | " + status);
        // All of them are asked before the flag decides.
        const QStringList gets = f.gets();
        QVERIFY(gets.contains("body calibrated standard b01"));
        QVERIFY(gets.contains("body targetlib_name standard b01"));
    }

    // The map of custom calibrations survives a scan that fails.
    void failedScanKeepsEarlierMap()
    {
        // The scan reply is replaced for one use only: the first pass finds no earlier map and
        // shows B02 without a hint, and "targetlib number_of_targets" is not asked.
        ReportFixture f;
        QVERIFY(f.start());
        f.sim->overrideReply("milvor2 targetlib check_custom_calibration", "milvor2 err -5 \"busy\"", 1);
        QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        QCOMPARE(lines.value(5), QString(" B02 |                                  Head |          5 | manually calibrated"));
        QVERIFY(!f.gets().contains("targetlib number_of_targets"));

        // The override is used up, so this scan succeeds and builds the map that gives B02 the
        // hint T3.
        lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        QCOMPARE(lines.value(5), QString(" B02 |                                  Head |          5 | manually calibrated, looks like T3"));

        // A one-time bare "okay" reply does not rebuild the map from the target count; the T3
        // entry from the second pass stays, as customCalibrationOf confirms, and B01 still has no
        // entry.
        f.sim->overrideReply("milvor2 targetlib check_custom_calibration", "milvor2 okay", 1);
        lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        QCOMPARE(lines.value(5), QString(" B02 |                                  Head |          5 | manually calibrated, looks like T3"));
        QVERIFY(!f.gets().contains("targetlib number_of_targets"));
        QCOMPARE(f.report->customCalibrationOf("standard", 2), QString("T3"));
        QCOMPARE(f.report->customCalibrationOf("standard", 1), QString());
    }

    // When probekit is unavailable, there is no M1 row and neither the probekit,
    // probekit_reference nor digisense counts are asked. The availability query is sent twice.
    void bodyTypesThatAreMissingOrFail()
    {
        ReportFixture f;
        apply(*f.sim, {{"probekit available", "no"}, {"body number_of_bodies hovrik", "@error"}});
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeCalibratedBodies(); });
        // A failed hovrik count becomes a single error line in place of its rows, and the other
        // types are still written.
        QVERIFY(lines.contains("Error: Cannot get number of hovrik bodies"));
        QVERIFY(lineStartingWith(lines, "  M1").isEmpty());
        const QStringList gets = f.gets();
        QVERIFY(!gets.contains("body number_of_bodies probekit"));
        QVERIFY(!gets.contains("body number_of_bodies probekit_reference"));
        QVERIFY(!gets.contains("body number_of_bodies digisense"));
        QCOMPARE(gets.count("probekit available"), 2);
        // 4 opening lines, then the standard rows, the hovrik error line and the closing empty
        // line.
        QCOMPARE(lines.size(), 4 + 3 + 1 + 1);
    }

    void versionInfoByProtocol_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QStringList>("controllerLines");
        QTest::addColumn<int>("queries");
        QTest::newRow("0.7 is too old") << "v0.7" << QStringList{"Version of Controller is too old.", ""} << 0;
        QTest::newRow("0.11 has no serial")
            << "v0.11"
            << QStringList{"Milvor2 Backend         : v2.14.1",
                           "Copyright               : \"(C) OXA Motion - tracking controller firmware\"", ""}
            << 2;
        QTest::newRow("1.18 has the serial, no update date")
            << "v1.18"
            << QStringList{"Milvor2 Backend         : v2.14.1",
                           "Copyright               : \"(C) OXA Motion - tracking controller firmware\"",
                           "Controller Serial       : 10427", ""}
            << 3;
        QTest::newRow("1.19 has both")
            << "v1.19.2"
            << QStringList{"Milvor2 Backend         : v2.14.1",
                           "Copyright               : \"(C) OXA Motion - tracking controller firmware\"",
                           "Controller Serial       : 10427", "Date of Backend update  : 2018-06-30T09:15:00", ""}
            << 4;
    }
    void versionInfoByProtocol()
    {
        QFETCH(QString, protocol);
        QFETCH(QStringList, controllerLines);
        QFETCH(int, queries);
        ReportFixture f("full", protocol);
        QVERIFY(f.start());
        // Sends the startup messages, which supply the four frontend lines checked before the
        // controller part.
        f.sendStartupMessages();
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeVersionInfo(); });
        QCOMPARE(lines.mid(0, 4), QStringList({"[Version info]", "Milvor2 Frontend        : v2.14.1 2018-07-24",
                                               "Installation path       : /opt/milvor2/milvor2",
                                               "Date of Frontend update : 2018-07-24T09:00:00"}));
        QCOMPARE(lines.mid(4), controllerLines);
        // Exactly one command is sent per controller line that is written.
        QCOMPARE(f.sim->commands().size(), queries);
    }

    void versionInfoErrorLine()
    {
        ReportFixture f;
        setParameterError(*f.sim, "system version_copyright");
        QVERIFY(f.start());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeVersionInfo(); });
        QCOMPARE(lines.mid(4, 3), QStringList({"Milvor2 Backend         : v2.14.1", "Copyright               : Error -32",
                                               "Controller Serial       : 10427"}));
        QCOMPARE(f.boxes.boxes().size(), 1);
    }

    void frontendModules_data()
    {
        QTest::addColumn<QString>("versionLine");
        // The message text is split at '|'. The first field is the frontend version; each further
        // field is split at its first ';' into a name and a version, so "GUI Even;v1;x" keeps
        // "v1;x" as the version.
        QTest::addColumn<QStringList>("modules");
        QTest::newRow("nothing received") << "" << QStringList{};
        QTest::newRow("no module") << "v2.14.1 2018-07-24" << QStringList{};
        // Entries are sorted as whole raw strings, so in "Odav;" against "Odav demo;" the blank
        // comes before ';'. The names are padded to the longest one, here 25 characters, plus one
        // blank, which puts the versions in column 27.
        QTest::newRow("a blank sorts before ';', versions in column 27")
            << "v2.14.1 2018-07-24|GUI Vidavododiv Odav;v1.3.6|GUI Vidavododiv Odav demo;v1.2.2"
            << QStringList{"GUI Vidavododiv Odav demo v1.2.2", "GUI Vidavododiv Odav      v1.3.6"};
        // The sort is case-sensitive, so upper-case "Abc" and "Xyz" come before lower-case "abc".
        QTest::newRow("case-sensitive order")
            << "v2.14.1 2018-07-24|GUI abc;v1.0.0|GUI Xyz;v2.0.0|GUI Abc;v3.0.0"
            << QStringList{"GUI Abc v3.0.0", "GUI Xyz v2.0.0", "GUI abc v1.0.0"};
        // The longest name, "GUI Even", is 8 characters, so every name is padded to 9. The empty
        // entry becomes 9 blanks and sorts first, and "GUI Odd" without a version becomes "GUI
        // Odd" plus two blanks.
        QTest::newRow("entry without version, empty entry")
            << "v2.14.1 2018-07-24|GUI Odd||GUI Even;v1;x" << QStringList{"         ", "GUI Even v1;x", "GUI Odd  "};
    }
    void frontendModules()
    {
        QFETCH(QString, versionLine);
        QFETCH(QStringList, modules);
        ReportFixture f;
        QVERIFY(f.start());
        const QByteArray text = versionLine.toLatin1();
        f.io->sendMessage("ConfigurationsModule", "Milvor2", 1, text.constData());
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeFrontendModules(); });
        QCOMPARE(lines, QStringList{"[Frontend modules (loaded)]"} + modules + QStringList{""});
        // The modules come only from the received message, so the controller is never asked.
        QVERIFY(f.sim->commands().isEmpty());
    }

    void hardwareInfo_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        // The key column is 30 wide followed by "| "; longer keys are not cut and lose the blank
        // before '|'.
        const QString header = "Hardware:                     | Info:";
        const QString rule70(70, '-');
        const QStringList items = {"CPU name                      | Neutral Cpu",
                                   "CPU cores                     | 4",
                                   "Memory RAM                    | 8 GB",
                                   "gpu_name                      | X"};
        QTest::newRow("motherboard of 12 characters")
            << "v1.21" << Settings{{"system extra motherboard", "Board X-1234"}}
            << QStringList{header, rule70, "Motherboard                   | Board X-1234"} + items;
        // The rule grows past its 70 minimum here. 81 dashes follow from a raw value of 50
        // characters, because its two quotes are counted, while the value shown has 48. A
        // 12-character value stays under the minimum.
        QTest::newRow("motherboard of 50 characters, quotes counted")
            << "v1.21" << Settings{{"system extra motherboard", "\"Neutral Industrial Board X200, revision 4b, 2018\""}}
            << QStringList{header, QString(81, '-'), "Motherboard                   | Neutral Industrial Board X200, revision 4b, 2018"} + items;
        QTest::newRow("motherboard fails")
            << "v1.21" << Settings{{"system extra motherboard", "@error"}}
            << QStringList{header, rule70, "Motherboard                   | <ERROR>"} + items;
        // At "v1.11" the motherboard line and its query are skipped; the count of 2 limits the
        // items to the first two defaults.
        QTest::newRow("1.11: no motherboard line")
            << "v1.11" << Settings{{"system extra number_of_hardware", "2"}}
            << QStringList{header, rule70} + items.mid(0, 2);
        // A failed item becomes a bare error line without the key column, and the items after it
        // are still written.
        QTest::newRow("item fails, the next follows")
            << "v1.21" << Settings{{"system extra hardware h2", "@error"}}
            << QStringList{header, rule70, "Motherboard                   | Neutral Board X200", items.at(0),
                           "Error -32", items.at(2), items.at(3)};
        // Known keys get labels ("CPU name", "Ethernet-MAC LAN"), while unknown keys such as
        // "gpu_name" stay as they are. The tab inside the value is written as a blank, and a key
        // without a value leaves the column empty.
        QTest::newRow("keys in quotes, tabs and a long key")
            << "v1.21"
            << Settings{{"system extra number_of_hardware", "3"},
                        {"system extra hardware h1", "\"cpu_name\" \"Neutral\tCpu\""},
                        {"system extra hardware h2", "ethernetmac_lan"},
                        {"system extra hardware h3", "a_key_that_is_longer_than_thirty 1"}}
            << QStringList{header, rule70, "Motherboard                   | Neutral Board X200",
                           "CPU name                      | Neutral Cpu", "Ethernet-MAC LAN              | ",
                           "a_key_that_is_longer_than_thirty| 1"};
        // A failed item count replaces the whole table, heading and rule included, with one line.
        QTest::newRow("count fails") << "v1.21" << Settings{{"system extra number_of_hardware", "@error"}}
                                     << QStringList{"Number of hardware: Error -32"};
        QTest::newRow("0.16 is too old") << "v0.16" << Settings{} << QStringList{"Version of Controller is too old."};
    }
    void hardwareInfo()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f("full", protocol);
        apply(*f.sim, settings);
        QVERIFY(f.start());
        const QStringList written = f.section([](ExportConfiguration &r) { r.writeHardwareInfo(); });
        COMPARE_LINES(written, QStringList{"[Hardware info]"} + lines + QStringList{""});
        // All hardware queries use the "system extra " prefix, so the section reads no other
        // controller setting.
        for (const QString &get : f.gets())
            QVERIFY2(get.startsWith("system extra "), qPrintable(get));
        // The motherboard is queried exactly when its line appears in the expected output.
        QCOMPARE(f.gets().contains("system extra motherboard"), lines.join('\n').contains("Motherboard"));
    }

    // A controller that stops answering: the query waits for the short test
    // time-out, the line shows the failure, and the report goes on without a
    // message of its own.
    void silentControllerBecomesErrorLines()
    {
        ReportFixture f;
        // Only item h3 gets no reply; the earlier items answer normally.
        setParameterSilent(*f.sim, "system extra hardware h3");
        QVERIFY(f.start());
        // Lowers the query time-out to 50000 microseconds so the silent query fails quickly.
        f.io->setDefaultTimeoutUs(50000);
        const QStringList lines = f.section([](ExportConfiguration &r) { r.writeHardwareInfo(); });
        // The connection counts the controller as lost after the silence.
        QCOMPARE(lines.mid(5), QStringList({"CPU cores                     | 4", "Error -111", "Error -222", ""}));
    }
};

// Q_OBJECT is declared in this .cpp file, so the generated .moc file has to be included after the
// class; without it the test slots are not registered.
MILVOR2_TEST_MAIN(TestReportSections)
#include "tst_reportsections.moc"
