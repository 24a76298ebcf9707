// The room sections of the report: [Room calibration] with its camera
// tables and [Room adjustments] with the camera position and rotation
// tables, against the "full" fixture controller changed where a row says.

#include "reportfixture.h"

#include <functional>

namespace {

using Writer = std::function<void(ExportConfiguration &)>;

// Builds a run of n spaces, the filler a blank cell gets in the last-calibration rows:
// roomBlanks(16) is the 16 spaces between "| " and the next "|".
QString roomBlanks(int n)
{
    return QString(n, ' ');
}

// Each value right-aligned in 12, as the rotation and reference rows show
// them.
QString cells12(const QStringList &values)
{
    // Concatenates without separators, so nine values give 9 * 12 = 108 characters. rightJustified
    // is called without truncation, so a value longer than 12 keeps all its characters and pushes
    // the following cells right.
    QString text;
    for (const QString &v : values)
        text += v.rightJustified(12);
    return text;
}

// Nine values per rotation, three rows of three in reading order, as the rows of cells12 print
// them.
const QStringList Identity = {"1", "0", "0", "0", "1", "0", "0", "0", "1"};
const QStringList Camera2Rotation = {"0.866025", "0", "0.5", "0.5", "0", "-0.866025", "-0.5", "0.866025", "0"};
const QStringList Camera4Rotation = {"0", "0", "-1", "0", "1", "0", "1", "0", "0"};

// Each value column is 17 characters between the bars: a blank, then a 16-character cell.
const QString PositionHead = "Camera   | x [mm]          | y [mm]          | z [mm]          ";
const QString PositionRule = "---------|-----------------|-----------------|-----------------";
const QString RotationHead = "Camera   | Rotation";
// "---------|" is 10 characters, and the 108 dashes match nine 12-wide cells, so the rule is 118
// wide.
const QString RotationRule = "---------|" + QString(108, '-');
// Stands in place of a camera's row in both the position and rotation tables whenever the has_room
// answer for that camera is not the fixture's yes.
const QString NoRoomData = "Camera has no valid room calibration data";

// The position rows of the fixture's cameras.
const QString Position1 = "c01      | 1               | 2               | 3               ";
// Values appear as the controller sends them, e.g. "-1500.26", each left-aligned and padded to 16.
const QString Position2 = "c02      | -1500.26        | 2600            | -300.54         ";
// The "none" reply of c03 lands in the x cell, and y and z stay blank; this row only appears where
// has_room is not asked.
const QString Position3None = "c03      | none            |                 |                 ";
const QString Position4 = "c04      | 2500            | 0               | 2500            ";
// 10 characters of prefix plus 108 of cells give 118, the width of RotationRule.
const QString Rotation1 = "c01      |" + cells12(Identity);
const QString Rotation2 = "c02      |" + cells12(Camera2Rotation);
// With "none" there are no rotation values, so the row is the bare prefix.
const QString Rotation3None = "c03      |";
const QString Rotation4 = "c04      |" + cells12(Camera4Rotation);

QStringList statusTable(const QString &title, const QStringList &rows)
{
    // The underline has a fixed length whatever the title is, and the table has no closing empty
    // line; callers append one where the report has it.
    return QStringList{"", title, "--------------------------------------", "Camera   | Status (yes/no)",
                       "---------|-----------------"}
           + rows;
}

// c03 answers no, which is why c03 gets NoRoomData in the 1.21 position and rotation tables.
const QStringList FixtureStatusRows = {"c01      | yes", "c02      | yes", "c03      | no", "c04      | yes"};

const QString StaticHead = "Camera          | Status          | Model           | Serial         ";
const QString StaticRule = "----------------|-----------------|-----------------|----------------";

// The static cameras table of the fixture, between its leading empty line
// and its closing one.
QStringList expectedStaticCameras()
{
    // The leading and closing empty lines are part of the block. Serial is the last column and is
    // not padded, so rows end right after the serial.
    return {"", "Select static cameras:", "----------------------", StaticHead, StaticRule,
            "c01             | static          | ARC-6           | 30411",
            "c02             | static          | ARC-6           | 30412",
            "c03             | moved           | ARC-3           | 20977",
            "c04             | static          | ARC-6           | 30414", ""};
}

const QString ReferenceHead = "Camera   | Position (x, y, z) [mm]             | Rotation";
// 9 + 1 + 37 + 1 + 108 = 156 characters, the same width as a reference row.
const QString ReferenceRule = QString(9, '-') + "|" + QString(37, '-') + "|" + QString(108, '-');

QStringList referenceRows()
{
    // A reference row is the prefix (10), three position cells (36), " |" (2) and nine rotation
    // cells (108): 156 characters. c03 has a zero position with the identity rotation.
    return {"c01      |" + cells12({"100.0", "-200.5", "3000"}) + " |" + cells12(Identity),
            "c02      |" + cells12({"-1500.26", "2600", "-300.54"}) + " |" + cells12(Camera2Rotation),
            "c03      |" + cells12({"0", "0", "0"}) + " |" + cells12(Identity),
            "c04      |" + cells12({"2500", "0", "2500"}) + " |" + cells12(Camera4Rotation)};
}

// writeCalibrationReference of the fixture at 1.18 and later.
QStringList expectedCalibrationReference()
{
    // From 1.18 the reference status table comes first; its rows end directly before the empty
    // line that opens the reference table.
    return statusTable("Camera has room calibration reference:", FixtureStatusRows)
           + QStringList{"", "Room calibration reference:", "---------------------------", ReferenceHead,
                         ReferenceRule}
           + referenceRows() + QStringList{""};
}

const QString LastHead = "Camera   | Model           | Serial          | Residual [mm]   | Used frames     ";
const QString LastRule = "---------|-----------------|-----------------|-----------------|-----------------";

QStringList expectedLastCalibrationCameras()
{
    // Begins with a dash line although the block title is written by the caller; the three rows
    // are c01 to c03, with c04 absent. A residual such as 1e-05 is shown in exponent form.
    return {"--------------------------", LastHead, LastRule,
            "c01      | ARC-6           | 30411           | 0.081           | 1200            ",
            "c02      | ARC-6           | 30412           | 0.0942          | 1187            ",
            "c03      | ARC-3 compact   | 20977           | 1e-05           | 12              ", ""};
}

QStringList expectedMissingCameras()
{
    // 43 dashes, the length of the title line. The table has no closing empty line; in the full
    // section the final "" of expectedRoomCalibration follows it. Cells here are 15 wide, not 16.
    return {"Missing cameras of actual room calibration:", QString(43, '-'), "Number of missing cameras: 1",
            QString(43, '-'), "Camera   | Model          | Serial         ", "---------|----------------|----------------",
            "c01      | arc6           | 30415"};
}

// [Room calibration] of the fixture at 1.21.
QStringList expectedRoomCalibration()
{
    // Assembled in report order: settings, static cameras, duration and date, data status table,
    // reference, last calibration and missing cameras. Later data rows cut this list by locating
    // its lines, so changing a line here moves those cuts as well.
    return QStringList{"[Room calibration]", "Calibration type is available: yes", "Wand length [mm]: 500.0",
                       "Coordinate system: normal", "Min marker quality: 0.5", "Marker distances:",
                       "A (1-2) [mm]: 400", "B (1-4) [mm]: 600", "C (1-3) [mm]: 500", "Re-calibration: yes"}
           + expectedStaticCameras()
           + QStringList{"Duration [s]: 30", "Date and time of the last room calibration: 2018-07-20 10:31:07"}
           + statusTable("Camera has valid room calibration data:", FixtureStatusRows) + expectedCalibrationReference()
           + QStringList{"", "Last room calibration:", "--------------------------", "Coordinate system: normal",
                         "Wand residual [mm]: 0.123457", "Wand range    [mm]: 1500"}
           + expectedLastCalibrationCameras() + expectedMissingCameras() + QStringList{""};
}

// [Room adjustments] of the fixture at 1.21.
QStringList expectedRoomAdjustments()
{
    // Each camera table is followed by two empty lines. c03 gets NoRoomData in both tables because
    // its has_room answer is no.
    return QStringList{"[Room adjustments]", "Zero point offset:", "------------------", "x [mm]: 10.5",
                       "y [mm]: -3", "z [mm]: 0", "", "Rotation angles:", "--------------------------",
                       "rx [deg]: 0", "ry [deg]: 0", "rz [deg]: 90", "", "Scaling (+/- 5%):", "-----------------",
                       "Factor: 1.0002", "", "Camera coordinates:", "-------------------", PositionHead,
                       PositionRule, Position1, Position2, NoRoomData, Position4, "", "", "Camera rotations:",
                       "-----------------", RotationHead, RotationRule, Rotation1, Rotation2, NoRoomData, Rotation4,
                       "", ""};
}

// Lines from the first line equal to from up to and including the line
// equal to last.
QStringList between(const QStringList &lines, const QString &from, const QString &last)
{
    // Searching from start ensures last is looked for only after from.
    const int start = lines.indexOf(from);
    // When start is -1 the result is never used, since the check below tests start first.
    const int end = lines.indexOf(last, start);
    // A missing line yields a one-line list naming both bounds, so the comparison fails and shows
    // which range was not found. Otherwise both ends are included: from at 3 and last at 7 gives 5
    // lines.
    return start < 0 || end < 0 ? QStringList{"no " + from + " .. " + last} : lines.mid(start, end - start + 1);
}

// A table row's columns: the test data of the table tests.
void addTableColumns()
{
    // QFETCH in checkTable reads these by name and type, so each table test's _data slot must call
    // this before adding rows.
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<Settings>("settings");
    // notSent holds the queries that a row expects to stay unsent.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("notSent");
}

void checkTable(const Writer &write)
{
    // The names and types must match addTableColumns exactly, or Qt Test aborts the test function
    // at run time.
    QFETCH(QString, protocol);
    QFETCH(Settings, settings);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notSent);
    // Every table test goes through here with only the writer call differing; settings change the
    // "full" fixture controller where the row says.
    checkSection(protocol, settings, write, expected, notSent);
}

}

// Each slot foo_data supplies the rows for slot foo, and Qt Test runs foo once per row.
class TestReportRoomSections : public QObject
{
    Q_OBJECT

private slots:
    // Rows cover the protocol gates for has_room, cell cutting and failed queries.
    void cameraPositionTable_data()
    {
        addTableColumns();
        QTest::newRow("1.21: camera 3 has no room data")
            << "v1.21" << Settings{}
            << QStringList{PositionHead, PositionRule, Position1, Position2, NoRoomData, Position4, ""}
            << QStringList{"tracking room c03"};
        // The x reply "1234.567890123456789" is 20 characters; the cell keeps the first 16,
        // "1234.56789012345", and the following bar touches it with no blank. Setting the camera
        // count to 1 leaves only c01.
        QTest::newRow("x of 20 characters prints its first 16")
            << "v1.21" << Settings{{"camera number_of_cameras", "1"},
                                   {"tracking room c01", "1234.567890123456789 -2.5 30 1 0 0 0 1 0 0 0 1"}}
            << QStringList{PositionHead, PositionRule,
                           "c01      | 1234.56789012345| -2.5            | 30              ", ""}
            << QStringList{};
        // Below 1.18 no has_room is sent, so every camera, including c03 with "none", gets a
        // position row.
        QTest::newRow("1.17 asks no has_room and lists every camera")
            << "v1.17" << Settings{}
            << QStringList{PositionHead, PositionRule, Position1, Position2, Position3None, Position4, ""}
            << QStringList{"tracking has_room"};
        // The uppercase "YES" is not taken as the fixture's yes: c01 gets the no-data line and its
        // room query stays unsent, just like c03.
        QTest::newRow("1.18 is the first to ask")
            << "v1.18" << Settings{{"tracking has_room c01", "YES"}}
            << QStringList{PositionHead, PositionRule, NoRoomData, Position2, NoRoomData, Position4, ""}
            << QStringList{"tracking room c01", "tracking room c03"};
        // The count's error line replaces all rows, the closing empty line stays, and no
        // per-camera query is sent.
        QTest::newRow("failed camera count: empty table")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}}
            << QStringList{PositionHead, PositionRule, "Number of cameras: Error -32", ""}
            << QStringList{"tracking has_room", "tracking room"};
        // A failed has_room writes its error line and skips that camera's room query, while a
        // failed room query writes an error line in place of the row.
        QTest::newRow("failed has_room and room queries")
            << "v1.21" << Settings{{"tracking has_room c01", "@error"}, {"tracking room c02", "@error"}}
            << QStringList{PositionHead, PositionRule, "Error -32", "Error -32", NoRoomData, Position4, ""}
            << QStringList{"tracking room c01"};
    }
    // The writer lambda is the only difference from the other table tests.
    void cameraPositionTable()
    {
        checkTable([](ExportConfiguration &r) { r.writeCameraPositionTable(); });
    }

    void cameraRotationTable_data()
    {
        addTableColumns();
        // Same gating as the position table: c03's room query is not sent at 1.21.
        QTest::newRow("1.21")
            << "v1.21" << Settings{}
            << QStringList{RotationHead, RotationRule, Rotation1, Rotation2, NoRoomData, Rotation4, ""}
            << QStringList{"tracking room c03"};
        // At 1.17 c03's "none" gives the bare "c03      |" row without cells.
        QTest::newRow("1.17: none has no rotation values")
            << "v1.17" << Settings{}
            << QStringList{RotationHead, RotationRule, Rotation1, Rotation2, Rotation3None, Rotation4, ""}
            << QStringList{"tracking has_room"};
        // The first three words are the position and are skipped, and runs of blanks count as one
        // separator. The 17-character value keeps every character, and "-1" is padded to 12,
        // giving ten blanks before it.
        QTest::newRow("runs of blanks, long values are not cut")
            << "v1.21" << Settings{{"camera number_of_cameras", "1"},
                                   {"tracking room c01", "1 2 3  0.123456789012345   -1"}}
            << QStringList{RotationHead, RotationRule, "c01      |0.123456789012345          -1", ""}
            << QStringList{};
        // The error line takes the rows' place, and neither has_room nor room is sent.
        QTest::newRow("failed camera count")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}}
            << QStringList{RotationHead, RotationRule, "Number of cameras: Error -32", ""}
            << QStringList{"tracking has_room", "tracking room"};
    }
    void cameraRotationTable()
    {
        checkTable([](ExportConfiguration &r) { r.writeCameraRotationTable(); });
    }

    void rotationRowIsAsWideAsItsRule()
    {
        // 10 + 9 * 12 = 118, so rule and rows line up; changing the cell width of cells12 changes
        // both.
        QCOMPARE(RotationRule.size(), 118);
        QCOMPARE(Rotation1.size(), 118);
        // 9 + 1 + 37 + 1 + 108 for the rule, and 10 + 36 + 2 + 108 for a row.
        QCOMPARE(ReferenceRule.size(), 156);
        QCOMPARE(referenceRows().first().size(), 156);
    }

    void cameraRoomDataStatusTable_data()
    {
        addTableColumns();
        // The answer text is copied into the table, so "maybe" appears unchanged.
        QTest::newRow("1.21, answers as received")
            << "v1.21" << Settings{{"tracking has_room c02", "maybe"}}
            << statusTable("Camera has valid room calibration data:",
                           {"c01      | yes", "c02      | maybe", "c03      | no", "c04      | yes"})
            << QStringList{};
        // Below 1.18 this table is not written and has_room is not asked.
        QTest::newRow("1.17 writes nothing")
            << "v1.17" << Settings{} << QStringList{} << QStringList{"tracking has_room"};
        QTest::newRow("failed camera count writes nothing")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}} << QStringList{}
            << QStringList{"tracking has_room"};
        // The failed camera's row is replaced by its error line, and the others are unaffected.
        QTest::newRow("a failed camera")
            << "v1.21" << Settings{{"tracking has_room c03", "@error"}}
            << statusTable("Camera has valid room calibration data:",
                           {"c01      | yes", "c02      | yes", "Error -32", "c04      | yes"})
            << QStringList{};
    }
    void cameraRoomDataStatusTable()
    {
        checkTable([](ExportConfiguration &r) { r.writeCameraRoomDataStatusTable(); });
    }

    // Unlike the other tables, the camera count is an argument, not a query, so the rows carry it
    // in place of settings.
    void cameraReferenceStatusTable_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("cameraCount");
        QTest::addColumn<QStringList>("expected");
        // A count of 2 gives rows for c01 and c02 only, even though the fixture has four cameras.
        QTest::newRow("two of the four cameras")
            << "v1.21" << 2
            << statusTable("Camera has room calibration reference:", {"c01      | yes", "c02      | yes"});
        QTest::newRow("no camera") << "v1.21" << 0 << QStringList{};
        QTest::newRow("1.17") << "v1.17" << 4 << QStringList{};
    }
    void cameraReferenceStatusTable()
    {
        QFETCH(QString, protocol);
        QFETCH(int, cameraCount);
        QFETCH(QStringList, expected);
        // When nothing is expected, has_reference must also stay unsent; otherwise no query is
        // excluded.
        checkSection(protocol, {}, [cameraCount](ExportConfiguration &r) { r.writeCameraReferenceStatusTable(cameraCount); },
                     expected, expected.isEmpty() ? QStringList{"spacelearn has_reference"} : QStringList{});
    }

    void staticCameras_data()
    {
        addTableColumns();
        // c03's fixed answer turns into "moved".
        QTest::newRow("fixture: yes static, no moved, description cut at its first blank")
            << "v1.21" << Settings{} << expectedStaticCameras() << QStringList{};
        // A quoted 22-character description loses its quotes and is cut to its first 16
        // characters. The uppercase "YES" fixed answer is shown as "moved".
        QTest::newRow("cells cut at 16")
            << "v1.21"
            << Settings{{"camera number_of_cameras", "1"},
                        {"camera model_desc arc6", "\"ARC-6-long-range-model\""},
                        {"spacelearn fixed_camera c01", "YES"}}
            << QStringList{"", "Select static cameras:", "----------------------", StaticHead, StaticRule,
                           "c01             | moved           | ARC-6-long-range| 30411", ""}
            << QStringList{};
        // The failed description leaves its cell blank and, unlike other failures here, writes no
        // error line.
        QTest::newRow("failed description: a blank cell, no line of its own")
            << "v1.21" << Settings{{"camera number_of_cameras", "1"}, {"camera model_desc arc6", "@error"}}
            << QStringList{"", "Select static cameras:", "----------------------", StaticHead, StaticRule,
                           "c01             | static          |                 | 30411", ""}
            << QStringList{};
        // The count's error line sits between rule and closing empty line, and no camera or fixed
        // query is sent.
        QTest::newRow("failed camera count")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}}
            << QStringList{"", "Select static cameras:", "----------------------", StaticHead, StaticRule,
                           "Number of cameras: Error -32", ""}
            << QStringList{"camera camera", "spacelearn fixed_camera"};
        // A failed camera query writes its error line and blanks model and serial; a failed fixed
        // query writes its own error line and shows "moved". The reply with extra words after
        // @error gives the same error line as the plain one.
        QTest::newRow("camera and fixed queries fail: blank cells, moved")
            << "v1.21"
            << Settings{{"camera number_of_cameras", "2"}, {"camera camera c01", "@error"},
                        {"spacelearn fixed_camera c01", "@error"}, {"spacelearn fixed_camera c02", "@error -5 busy"}}
            << QStringList{"", "Select static cameras:", "----------------------", StaticHead, StaticRule,
                           "Camera model/serial: Error -32", "Camera fixed: Error -32",
                           "c01             | moved           |                 | ",
                           "Camera fixed: Error -32", "c02             | moved           | ARC-6           | 30412", ""}
            << QStringList{};
    }
    void staticCameras()
    {
        // Output is compared with the data row's expected list.
        checkTable([](ExportConfiguration &r) { r.writeStaticCameras(); });
    }

    // The camera and description are read as whole replies of commands.
    void staticCamerasSendTheFullCommands()
    {
        // The settings are applied to the simulator before start, as in the other fixture tests
        // here.
        ReportFixture f;
        apply(*f.sim, {{"camera number_of_cameras", "1"}});
        QVERIFY(f.start());
        f.section([](ExportConfiguration &r) { r.writeStaticCameras(); });
        // Compared as an exact list, so the order counts: count, camera, description for the model
        // of that reply, and then fixed.
        QCOMPARE(f.sim->commands(),
                 QStringList({"milvor2 get camera number_of_cameras", "milvor2 get camera camera c01",
                              "milvor2 get camera model_desc arc6", "milvor2 get spacelearn fixed_camera c01"}));
    }

    // A camera reply that is an error or never comes: its error line, blank
    // cells and no description query. After the silence the connection
    // counts the controller as lost.
    void staticCameraWithoutValue_data()
    {
        // camera is the reply setting for "camera camera c01", either "@error" or "@silent".
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("error reply")
            << "@error"
            << QStringList{"Camera model/serial: Error -32", "c01             | static          |                 | ", ""};
        // After the silence the fixed query fails as well, with a different error number, and the
        // camera shows as moved.
        QTest::newRow("no reply")
            << "@silent"
            << QStringList{"Camera model/serial: Error -111", "Camera fixed: Error -222",
                           "c01             | moved           |                 | ", ""};
    }
    void staticCameraWithoutValue()
    {
        QFETCH(QString, camera);
        QFETCH(QStringList, lines);
        ReportFixture f;
        // Restricting the count to 1 keeps the output to one camera row.
        const QStringList written = writeSection(f, {{"camera number_of_cameras", "1"}, {"camera camera c01", camera}},
                                                 [](ExportConfiguration &r) { r.writeStaticCameras(); });
        // mid(5) skips the empty line, title, underline, head and rule, leaving the error lines,
        // the row and the closing empty line.
        QCOMPARE(written.mid(5), lines);
        // No model_desc query may be sent when the camera reply is missing.
        QCOMPARE(sentOf(f.gets(), {"camera model_desc"}), QStringList());
    }

    void calibrationReference_data()
    {
        addTableColumns();
        // The fixture's reference block at 1.21 begins with the status table.
        QTest::newRow("1.21 with the status table") << "v1.21" << Settings{} << expectedCalibrationReference()
                                                    << QStringList{};
        // At 1.17 the status table is dropped and has_reference is not sent.
        QTest::newRow("1.17 without the status table")
            << "v1.17" << Settings{}
            << QStringList{"", "Room calibration reference:", "---------------------------", ReferenceHead,
                           ReferenceRule}
                   + referenceRows() + QStringList{""}
            << QStringList{"spacelearn has_reference"};
        // 0.10 is below the gate: a notice replaces the table, and no reference query is sent.
        QTest::newRow("0.10 too old")
            << "v0.10" << Settings{}
            << QStringList{"", "Room calibration reference:", "---------------------------",
                           "Version of Controller is too old.", ""}
            << QStringList{"spacelearn reference"};
        // The count's error line comes before the block's leading empty line, and the table keeps
        // head, rule and closing line with no rows.
        QTest::newRow("failed count: an empty table")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}}
            << QStringList{"Number of cameras: Error -32", "", "Room calibration reference:",
                           "---------------------------", ReferenceHead, ReferenceRule, ""}
            << QStringList{"spacelearn has_reference", "spacelearn reference"};
        // The failed c01 reply writes only its error line. c02's leading and repeated blanks are
        // dropped, and the first three numbers go to position while the remaining two fill only
        // two rotation cells.
        QTest::newRow("a failed reference and runs of blanks")
            << "v1.17"
            << Settings{{"camera number_of_cameras", "2"}, {"spacelearn reference c01", "@error"},
                        {"spacelearn reference c02", " 1  2 3   4 5"}}
            << QStringList{"", "Room calibration reference:", "---------------------------", ReferenceHead,
                           ReferenceRule, "Error -32", "c02      |" + cells12({"1", "2", "3"}) + " |" + cells12({"4", "5"}),
                           ""}
            << QStringList{};
    }
    void calibrationReference()
    {
        checkTable([](ExportConfiguration &r) { r.writeCalibrationReference(); });
    }

    void lastCalibrationCameras_data()
    {
        addTableColumns();
        // At 1.13 the model and serial columns appear, and the fixture's unquoted models are shown
        // as they are.
        QTest::newRow("1.13: models without quotes") << "v1.13" << Settings{} << expectedLastCalibrationCameras()
                                                     << QStringList{};
        // At 1.12 the model and serial columns go, and neither the identity nor the description is
        // queried.
        QTest::newRow("1.12: no model columns")
            << "v1.12" << Settings{}
            << QStringList{"--------------------------", "Camera   | Residual [mm]   | Used frames     ",
                           "---------|-----------------|-----------------",
                           "c01      | 0.081           | 1200            ", "c02      | 0.0942          | 1187            ",
                           "c03      | 1e-05           | 12              ", ""}
            << QStringList{"spacelearn last_cam_ident", "camera model_desc"};
        // The count's error line replaces the rows, and no per-camera query is sent.
        QTest::newRow("failed count")
            << "v1.21" << Settings{{"spacelearn last_cam_number", "@error"}}
            << QStringList{"--------------------------", LastHead, LastRule,
                           "Last room calibration number of cameras: Error -32", ""}
            << QStringList{"spacelearn last_cam_ident", "spacelearn last_cam_residual"};
        // A failed identity blanks both model and serial and skips the description for c01. The
        // failed description query is c02's, since c01 asked none, so only c02's model is blank. A
        // failed residual blanks both residual and frame cells, so both come from the one reply.
        QTest::newRow("failed queries leave their cells blank")
            << "v1.21"
            << Settings{{"spacelearn last_cam_ident c01", "@error"}, {"camera model_desc arc6", "@error"},
                        {"spacelearn last_cam_residual c03", "@error"}}
            << QStringList{"--------------------------", LastHead, LastRule,
                           "Last room calibration camera model/serial: Error -32",
                           "c01      | " + roomBlanks(16) + "| " + roomBlanks(16) + "| 0.081           | 1200            ",
                           "Last room calibration camera model description: Error -32",
                           "c02      | " + roomBlanks(16) + "| 30412           | 0.0942          | 1187            ",
                           "Last room calibration camera residual: Error -32",
                           "c03      | ARC-3 compact   | 20977           | " + roomBlanks(16) + "| " + roomBlanks(16), ""}
            << QStringList{};
        // The residual reply "123456789 0.5" gives residual 1.23457e+08, six significant digits,
        // and 0.5 frames. All quotes, inner ones too, are removed from the description. Cells
        // wider than 16 keep all their characters with no padding.
        QTest::newRow("long cells are not cut")
            << "v1.21"
            << Settings{{"spacelearn last_cam_number", "1"},
                        {"spacelearn last_cam_ident c01", "arc6 1234567890123456789"},
                        {"camera model_desc arc6", "\"ARC-6 \"long\" range model\""},
                        {"spacelearn last_cam_residual c01", "123456789 0.5"}}
            << QStringList{"--------------------------", LastHead, LastRule,
                           "c01      | ARC-6 long range model| 1234567890123456789| 1.23457e+08     | 0.5             ",
                           ""}
            << QStringList{};
    }
    void lastCalibrationCameras()
    {
        checkTable([](ExportConfiguration &r) { r.writeLastCalibrationCameras(); });
    }

    // The description is asked only with a model that was received.
    void lastCalibrationIdentityFailureAsksNoDescription()
    {
        // The identity reply of the only camera is an error, so no model is known.
        ReportFixture f;
        writeSection(f, {{"spacelearn last_cam_number", "1"}, {"spacelearn last_cam_ident c01", "@error"}},
                     [](ExportConfiguration &r) { r.writeLastCalibrationCameras(); });
        // No model_desc query may appear among the sent gets.
        QCOMPARE(sentOf(f.gets(), {"camera model_desc"}), QStringList());
    }

    void missingCameras_data()
    {
        addTableColumns();
        // The fixture has one missing camera, c01.
        QTest::newRow("one missing") << "v1.21" << Settings{} << expectedMissingCameras() << QStringList{};
        // A zero count gives only the title, its rule and the count line, with no table and no
        // missing_camera query.
        QTest::newRow("none missing: three lines")
            << "v1.21" << Settings{{"tracking number_of_missing_cameras", "0"}}
            << QStringList{"Missing cameras of actual room calibration:", QString(43, '-'),
                           "Number of missing cameras: 0"}
            << QStringList{"tracking missing_camera"};
        // Below 1.18 neither the camera count nor the missing count is asked.
        QTest::newRow("1.17 writes nothing") << "v1.17" << Settings{} << QStringList{}
                                             << QStringList{"camera number_of_cameras", "tracking number_of_missing_cameras"};
        // Without a camera count the missing count is not asked.
        QTest::newRow("failed camera count writes nothing")
            << "v1.21" << Settings{{"camera number_of_cameras", "@error"}} << QStringList{}
            << QStringList{"tracking number_of_missing_cameras"};
        QTest::newRow("failed missing count writes nothing")
            << "v1.21" << Settings{{"tracking number_of_missing_cameras", "@error"}} << QStringList{}
            << QStringList{"tracking missing_camera"};
        // The failed c01 writes only its error line. In c02's reply "arc6-long-range-x" is cut to
        // 15 characters, "arc6-long-range", and the third word "extra" is dropped.
        QTest::newRow("a failed camera, a model cut at 15")
            << "v1.21"
            << Settings{{"tracking number_of_missing_cameras", "2"}, {"tracking missing_camera c01", "@error"},
                        {"tracking missing_camera c02", "arc6-long-range-x 30499 extra"}}
            << QStringList{"Missing cameras of actual room calibration:", QString(43, '-'),
                           "Number of missing cameras: 2", QString(43, '-'), "Camera   | Model          | Serial         ",
                           "---------|----------------|----------------", "Error -32",
                           "c02      | arc6-long-range| 30499"}
            << QStringList{};
    }
    void missingCameras()
    {
        checkTable([](ExportConfiguration &r) { r.writeMissingCameras(); });
    }

    void roomCalibration_data()
    {
        addTableColumns();
        // full is the 1.21 section; the lists for older versions are cut from it, so they follow
        // any change made there.
        const QStringList full = expectedRoomCalibration();
        QTest::newRow("1.21") << "v1.21" << Settings{} << full << QStringList{};
        // Below 1.13 the last calibration has no model columns, below 1.18
        // no status tables and no missing cameras.
        const QStringList at110 = replaced(full, "Date and time of the last room calibration: 2018-07-20 10:31:07", {});
        // indexOf(...) - 1 also leaves out the status table's leading empty line. The reference
        // table comes next without its status table, and the last-calibration block has no model
        // columns and no missing cameras. It ends with the cameras' closing line and the section's
        // closing line.
        QStringList withoutTables = at110.mid(0, at110.indexOf("Camera has valid room calibration data:") - 1)
                                    + QStringList{"", "Room calibration reference:", "---------------------------",
                                                  ReferenceHead, ReferenceRule}
                                    + referenceRows()
                                    + QStringList{"", "", "Last room calibration:", "--------------------------",
                                                  "Coordinate system: normal", "Wand residual [mm]: 0.123457",
                                                  "Wand range    [mm]: 1500", "--------------------------",
                                                  "Camera   | Residual [mm]   | Used frames     ",
                                                  "---------|-----------------|-----------------",
                                                  "c01      | 0.081           | 1200            ",
                                                  "c02      | 0.0942          | 1187            ",
                                                  "c03      | 1e-05           | 12              ", "", ""};
        QTest::newRow("1.10: complete for its version")
            << "v1.10" << Settings{} << withoutTables
            << QStringList{"spacelearn has_type", "spacelearn last_date", "tracking has_room",
                           "spacelearn has_reference", "spacelearn last_cam_ident", "tracking number_of_missing_cameras"};
        QTest::newRow("1.9 ends after the coordinate system without an empty line")
            << "v1.9" << Settings{} << QStringList(withoutTables.mid(0, withoutTables.lastIndexOf("Coordinate system: normal") + 1))
            << QStringList{"spacelearn last_wand_residual", "spacelearn last_cam_number"};
        // The - 1 drops one of the two empty lines before "Last room calibration:", and the next
        // line adds back the section's closing line.
        QStringList at18 = withoutTables.mid(0, withoutTables.indexOf("Last room calibration:") - 1);
        at18 << "";
        QTest::newRow("1.8 without the last calibration block")
            << "v1.8" << Settings{} << at18 << QStringList{"spacelearn last_coordinate_type"};
        QTest::newRow("0.11: no duration")
            << "v0.11" << Settings{}
            << replaced(at18, "Duration [s]: 30", {}) << QStringList{"spacelearn duration"};
        // Both calibration types unavailable: the section stops after the availability line,
        // without even its closing empty line.
        QTest::newRow("both types no: two lines, no empty line")
            << "v1.21" << Settings{{"spacelearn has_type wand", "no"}, {"spacelearn has_type wand_no_angle", "no"}}
            << QStringList{"[Room calibration]", "Calibration type is available: no"}
            << QStringList{"spacelearn wand_length", "camera number_of_cameras"};
        // One available type is enough for the full section.
        QTest::newRow("types no and yes: the whole section")
            << "v1.21" << Settings{{"spacelearn has_type wand", "no"}} << full << QStringList{};
        // The first failure ends the section after the error line, and the second type is never
        // asked.
        QTest::newRow("first type query fails: the second is not sent")
            << "v1.21" << Settings{{"spacelearn has_type wand", "@error"}}
            << QStringList{"[Room calibration]", "Calibration type is available: Error -32"}
            << QStringList{"spacelearn has_type wand_no_angle", "spacelearn wand_length"};
        QTest::newRow("second type query fails")
            << "v1.21" << Settings{{"spacelearn has_type wand_no_angle", "@error"}}
            << QStringList{"[Room calibration]", "Calibration type is available: Error -32"}
            << QStringList{"spacelearn wand_length"};
        // The angle reply fills A, C and B in that order: 400.25, then 1e-05 from "0.00001" and
        // 1e+07 from "1e7". "0.020" prints as 0.02, and the residual reply's second number 1234567
        // becomes the range 1.23457e+06.
        QTest::newRow("marker distances, quality and residual as doubles")
            << "v1.21"
            << Settings{{"spacelearn angle", "400.25 0.00001 1e7"}, {"spacelearn marker_min_quality", "0.020"},
                        {"spacelearn last_wand_residual", "0.5 1234567"}}
            << replaced(replaced(replaced(replaced(replaced(replaced(full, "A (1-2) [mm]: 400", {"A (1-2) [mm]: 400.25"}),
                                                            "B (1-4) [mm]: 600", {"B (1-4) [mm]: 1e+07"}),
                                                   "C (1-3) [mm]: 500", {"C (1-3) [mm]: 1e-05"}),
                                          "Min marker quality: 0.5", {"Min marker quality: 0.02"}),
                                 "Wand residual [mm]: 0.123457", {"Wand residual [mm]: 0.5"}),
                        "Wand range    [mm]: 1500", {"Wand range    [mm]: 1.23457e+06"})
            << QStringList{};
        QTest::newRow("no re-calibration: no static cameras")
            << "v1.21" << Settings{{"spacelearn type", "wand"}}
            << QStringList(full.mid(0, full.indexOf("Re-calibration: yes")) + QStringList{"Re-calibration: no"}
                           + full.mid(full.indexOf("Duration [s]: 30")))
            << QStringList{"spacelearn fixed_camera", "camera camera"};
        QStringList failed = replaced(full, "Wand length [mm]: 500.0", {"Wand length [mm]: Error -32"});
        // The coordinate line occurs twice in full; since both coordinate queries fail, the second
        // replacement at the later line covers the last-calibration one.
        failed = replaced(failed, "Coordinate system: normal", {"Coordinate system: Error -32"});
        failed = replaced(failed, "Min marker quality: 0.5", {"Min marker quality: Error -32"});
        // The marker error is written on the header line, and the A, B and C lines disappear.
        failed = replaced(failed, "Marker distances:", {"Marker distances: Error -32"});
        failed = replaced(failed, "A (1-2) [mm]: 400", {});
        failed = replaced(failed, "B (1-4) [mm]: 600", {});
        failed = replaced(failed, "C (1-3) [mm]: 500", {});
        const int staticStart = failed.indexOf("Re-calibration: yes");
        // A failed type query writes its error line and skips the static cameras block, so
        // fixed_camera stays unsent.
        failed = failed.mid(0, staticStart) + QStringList{"Re-calibration: Error -32"}
                 + failed.mid(failed.indexOf("Duration [s]: 30"));
        failed = replaced(failed, "Duration [s]: 30", {"Duration [s]: Error -32"});
        failed = replaced(failed, "Date and time of the last room calibration: 2018-07-20 10:31:07",
                          {"Date and time of the last room calibration: Error -32"});
        failed = replaced(failed, "Coordinate system: normal", {"Coordinate system: Error -32"});
        failed = replaced(failed, "Wand residual [mm]: 0.123457", {"Wand residual [mm]: Error -32"});
        failed = replaced(failed, "Wand range    [mm]: 1500", {"Wand range    [mm]: Error -32"});
        // Every failure writes its error line and the writer goes on; the camera tables, which use
        // other queries, stay as in full.
        QTest::newRow("every value query fails, the section goes on")
            << "v1.21"
            << Settings{{"spacelearn wand_length", "@error"}, {"spacelearn coordinate_type", "@error"},
                        {"spacelearn marker_min_quality", "@error"}, {"spacelearn angle", "@error"},
                        {"spacelearn type", "@error"}, {"spacelearn duration", "@error"},
                        {"spacelearn last_date", "@error"}, {"spacelearn last_coordinate_type", "@error"},
                        {"spacelearn last_wand_residual", "@error"}}
            << failed << QStringList{"spacelearn fixed_camera"};
    }
    void roomCalibration()
    {
        // The room calibration section is written by writeSpacelearnSettings.
        checkTable([](ExportConfiguration &r) { r.writeSpacelearnSettings(); });
    }

    void roomAdjustments_data()
    {
        addTableColumns();
        const QStringList full = expectedRoomAdjustments();
        QTest::newRow("1.21") << "v1.21" << Settings{} << full << QStringList{};
        // Below 0.16 only a notice is written, and no tracking or camera query is sent.
        QTest::newRow("0.15 too old")
            << "v0.15" << Settings{} << QStringList{"[Room adjustments]", "Version of Controller is too old.", ""}
            << QStringList{"tracking", "camera"};
        // 0.16 writes everything but sends no has_room, so c03's NoRoomData lines become its
        // "none" rows; the first replacement hits the position table, the second the rotation
        // table.
        QTest::newRow("0.16 passes the gate, tables without has_room")
            << "v0.16" << Settings{}
            << replaced(replaced(full, NoRoomData, {Position3None}), NoRoomData, {Rotation3None})
            << QStringList{"tracking has_room"};
        // Replaces the three angle lines of full and keeps everything else.
        const auto angles = [&full](const QString &rx, const QString &ry, const QString &rz) {
            return replaced(replaced(replaced(full, "rx [deg]: 0", {rx}), "ry [deg]: 0", {ry}), "rz [deg]: 90", {rz});
        };
        // The expected angles in these rows match ry = asin(m2), rz = atan2(-m1, m0) and rx =
        // atan2(-m5, m8), in degrees: here m2 = 1 gives ry 90, and m1 = 0 with m0 = 0 gives rz 0.
        QTest::newRow("m2 = 1 gives ry 90")
            << "v1.21" << Settings{{"tracking extra_rotation", "0 0 1 0 1 0 -1 0 0"}}
            << angles("rx [deg]: 0", "ry [deg]: 90", "rz [deg]: 0") << QStringList{};
        // atan2(-1, 0) is -90 degrees.
        QTest::newRow("m1 = 1 and m0 = 0 give rz -90")
            << "v1.21" << Settings{{"tracking extra_rotation", "0 1 0 -1 0 0 0 0 1"}}
            << angles("rx [deg]: 0", "ry [deg]: 0", "rz [deg]: -90") << QStringList{};
        // atan2(0.5, 0.5) is 45 degrees. m1 = -2.6e-9 with m0 = 1 gives 2.6e-9 rad, 1.48969e-07
        // degrees, shown in exponent form.
        QTest::newRow("rx from m5 and m8, small angles in exponent form")
            << "v1.21" << Settings{{"tracking extra_rotation", "1 -0.0000000026 0 0 0.5 -0.5 0 0.5 0.5"}}
            << angles("rx [deg]: 45", "ry [deg]: 0", "rz [deg]: 1.48969e-07") << QStringList{};
        // "x" counts as 0 and missing values as 0: m1 = 1 gives rz -90, m2 = 0.5 gives ry 30, and
        // m5 = m8 = 0 gives rx 0.
        QTest::newRow("fewer than nine numbers, words that are no number")
            << "v1.21" << Settings{{"tracking extra_rotation", "x 1 0.5"}}
            << angles("rx [deg]: 0", "ry [deg]: 30", "rz [deg]: -90") << QStringList{};
        // The text is kept as sent ("10.50", "0.95000"), and with only two translation values the
        // z line ends after its label.
        QTest::newRow("translation and scaling as received")
            << "v1.21" << Settings{{"tracking extra_translation", "10.50 -3"}, {"tracking extra_scaling", "0.95000"}}
            << replaced(replaced(replaced(full, "x [mm]: 10.5", {"x [mm]: 10.50"}), "z [mm]: 0", {"z [mm]: "}),
                        "Factor: 1.0002", {"Factor: 0.95000"})
            << QStringList{};
        // Each failed query replaces its whole block of value lines with one error line, while
        // headings and empty lines stay.
        QTest::newRow("failed queries: one error line each")
            << "v1.21"
            << Settings{{"tracking extra_translation", "@error"}, {"tracking extra_rotation", "@error"},
                        {"tracking extra_scaling", "@error"}}
            << replaced(replaced(replaced(replaced(replaced(replaced(replaced(full, "x [mm]: 10.5", {"Error -32"}),
                                                                     "y [mm]: -3", {}),
                                                            "z [mm]: 0", {}),
                                                   "rx [deg]: 0", {"Error -32"}),
                                          "ry [deg]: 0", {}),
                                 "rz [deg]: 90", {}),
                        "Factor: 1.0002", {"Error -32"})
            << QStringList{};
    }
    void roomAdjustments()
    {
        // The room adjustments section is written by writeSpacealignSettings.
        checkTable([](ExportConfiguration &r) { r.writeSpacealignSettings(); });
    }

    // Both sections sit in the whole report in their place, unchanged.
    void wholeReportHoldsBothSections()
    {
        ReportFixture f;
        QVERIFY(f.start());
        // The whole report is written to the fixture's path and read back as lines.
        f.report->writeReport(f.path(), false, false);
        const QStringList lines = f.lines();
        // The range runs up to the next section's header, so the two sections must follow each
        // other with nothing between them.
        COMPARE_LINES(between(lines, "[Room calibration]", "[Body calibration]"),
                      expectedRoomCalibration() + expectedRoomAdjustments() + QStringList{"[Body calibration]"});
        // f.boxes must hold no entries after the report.
        QVERIFY(f.boxes.boxes().isEmpty());
    }
};

// The .moc include below is needed because this class with Q_OBJECT is declared in the .cpp file.
MILVOR2_TEST_MAIN(TestReportRoomSections)
#include "tst_reportroomsections.moc"
