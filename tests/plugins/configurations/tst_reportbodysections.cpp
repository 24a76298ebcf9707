// The report's body and hand sections: body administration, body
// calibration with its target types and fixed angles, Hovrik, digisense
// with its thimble sets, tactile settings. Each table row is a fixture
// controller changed where it matters and the lines it must give.

#include "reportfixture.h"

namespace {

// n blanks.
QString blanks(int n)
{
    return QString(n, ' ');
}


// The digisense section of the fixture with finger tracking turned on, at
// 1.21, between its title and its final empty line.
QStringList digisenseLines()
{
    // These are the expected lines: one left-hand geometry with two hand markers and one marker
    // each on fingers 1 and 2, followed by radius, phalanx and joint lines for all five fingers.
    QStringList lines = {"Available: yes", "Max number of hands: 2", "Number of hands: 1",
                         "Number of hand geometries: 1", "",
                         "Hand geometry 1:", "----------------", "ID: hg_left", "Available: yes",
                         "Description: Left hand", "Creation date: 2018-05-02", "Handedness: left",
                         "5 finger simulation: no", "Number of hand marker: 2",
                         "Hand marker1: x =        1.5 [mm], y =        2.5 [mm], z =        3.5 [mm]",
                         "Hand marker2: x =        -10 [mm], y =          0 [mm], z =      20.25 [mm]",
                         "Number of finger marker finger1 = 1", "Number of finger marker finger2 = 1",
                         "Number of finger marker finger3 = 0", "Number of finger marker finger4 = 0",
                         "Number of finger marker finger5 = 0",
                         "Coordinates of finger1 marker1: x =         80 [mm], y =          5 [mm], z =          1 [mm]",
                         "Coordinates of finger2 marker1: x =         90 [mm], y =         25 [mm], z =          1 [mm]"};
    for (int f = 1; f <= 5; ++f)
        lines << QString("Collisions radius of finger%1: 8[mm]").arg(f);
    for (int f = 1; f <= 5; ++f)
        lines << QString("Length of phalanges of finger%1 [mm]: 40 25 20").arg(f);
    // The joint's x is 10 mm per finger number, so finger 3's line shows x = 30.
    for (int f = 1; f <= 5; ++f)
        lines << QString("Location of joint of finger%1: x =         %2 [mm], y =          0 [mm], z =          0 [mm]").arg(f).arg(f * 10);
    // The selected-hands table, thimble sets and body assignments follow, each ending in an empty
    // line. digisense_data cuts this list at these headers by index, so the order and line counts
    // matter.
    lines << ""
          << "Selected hands:" << "---------------"
          << "Hand ID | Name                                 | Model                       | Serial | Geometry            | Tactile feedback gain [-1.0 .. +1.0]"
          << "--------|--------------------------------------|-----------------------------|--------|---------------------|-------------------------------------"
          << "      H1|                             Left hand|                        Glove|   00077|            Left hand| 0.5"
          << ""
          << "Thimble sets:" << "-------------" << "Number of thimble sets: 1" << "Thimble set1:"
          << "Name        : ts_small" << "Available   : yes" << "Description : Small thimbles"
          << "Number of thimble set marker finger1 = 1" << "Number of thimble set marker finger2 = 0"
          << "Number of thimble set marker finger3 = 0" << "Number of thimble set marker finger4 = 0"
          << "Number of thimble set marker finger5 = 1"
          << "Coordinates of finger1 thimble set marker1: x =          0 [mm], y =          1 [mm], z =          2 [mm]"
          << "Coordinates of finger5 thimble set marker1: x =          3 [mm], y =          4 [mm], z =          5 [mm]"
          << ""
          << "Assignments body - hand geometries:" << "----------------------------------"
          << "Hand geometry of body1 : hg_left" << "Body of hand geometry hg_left : b01"
          << "Hand geometry hg_left for body b01 available: yes" << "";
    return lines;
}

// These widths must line up with the Hovrik row strings in hovrik_data.
const QString HovrikHeader = "Hovrik ID           | Vendor/model/serial/port | Model description | Has param | Sync group | Flash ";
const QString HovrikRule = "--------------------|--------------------------|-------------------|-----------|------------|-------";
}

class TestReportBodySections : public QObject
{
    Q_OBJECT

private slots:
    void fixedAngles_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("lines");
        // The reply holds a flag word and a value for each axis in rx, ry, rz order. 'yes' prints
        // as (y), anything else as (n), and each value gets three decimals.
        QTest::newRow("three axes")
            << "v1.6" << "standard" << "yes 0.0 no 12.5 no -90"
            << QStringList{"Fixed angles [deg]:  rx=  0.000 (y),    ry= 12.500 (n),    rz=-90.000 (n)"};
        // 'n 1234.5678' gives rx=1234.568 (n), wider than the field but not cut. 'yes abc' gives
        // ry=0.000 (y), since abc is no number. With only four words, rz shows 0.000 and an empty
        // flag.
        QTest::newRow("a long value is not cut, four words leave rz empty")
            << "v1.21" << "standard" << "n 1234.5678 yes abc"
            << QStringList{"Fixed angles [deg]:  rx=1234.568 (n),    ry=  0.000 (y),    rz=  0.000 ()"};
        // A failed query writes one error line instead of the angles.
        QTest::newRow("fails") << "v1.21" << "standard" << "@error" << QStringList{"Fixed angles: Error -32"};
        // The type 'hovrik', the type 'Standard' with a capital, and protocol 1.5 all write
        // nothing.
        QTest::newRow("hovrik") << "v1.21" << "hovrik" << "yes 1 yes 2 yes 3" << QStringList{};
        QTest::newRow("Standard") << "v1.21" << "Standard" << "yes 1 yes 2 yes 3" << QStringList{};
        QTest::newRow("1.5") << "v1.5" << "standard" << "yes 1 yes 2 yes 3" << QStringList{};
    }
    void fixedAngles()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, type);
        QFETCH(QString, reply);
        QFETCH(QStringList, lines);
        ReportFixture f("full", protocol);
        COMPARE_LINES(writeSection(f, {{"standard fixed_angle b01", reply}},
                                   [&type](ExportConfiguration &r) { r.writeFixedAngles(type, 1); }),
                      lines);
        // The number of queries sent must equal the number of lines: one when a line is written,
        // none otherwise.
        QCOMPARE(f.gets().size(), lines.size());
    }

    void bodyFile_data()
    {
        QTest::addColumn<QString>("protocol");
        // A Settings value pairs a query with the fixture's reply to it, replacing the fixture's
        // own answer.
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");   // between the tag lines
        QTest::addColumn<QStringList>("notSent");
        // Marker coordinates are written with three decimals, so this reply shows as 12.345 -0.500
        // 1000.000.
        const Settings marker = {{"body number_of_marker standard b02", "1"},
                                 {"body marker standard b02 m01", "12.345 -0.5 1000"}};
        QTest::newRow("a cylinder at 1.12")
            << "v1.12" << marker << QStringList{"1", "12.345 -0.500 1000.000 cyl 1.500 0.000 0.000 10.000", "# Description", "Head", "# Type", "is5dof"}
            << QStringList{};
        // An emission reply replaces the cylinder suffix with 'em' and its four values, each with
        // three decimals.
        QTest::newRow("emission wins")
            << "v1.21" << marker + Settings{{"body marker_emission standard b02 m01", "0 0 -1 45"}}
            << QStringList{"1", "12.345 -0.500 1000.000 em 0.000 0.000 -1.000 45.000", "# Description", "Head", "# Type", "is5dof"}
            << QStringList{};
        // At 1.4 the emission, cylinder, target type and stereo queries are not sent at all,
        // leaving only the count, coordinates and description.
        QTest::newRow("1.4: no emission, cylinder, type or stereo queries")
            << "v1.4" << marker << QStringList{"1", "12.345 -0.500 1000.000", "# Description", "Head"}
            << QStringList{"body marker_emission", "body marker_cylinder", "body target_type",
                           "body min_number_of_stereo_markers"};
        // The description loses its quotes and surrounding blanks. The failed first marker writes
        // dashes and the error instead of coordinates, and the second marker uses the fixture's
        // reply. No emission query is sent for the failed marker.
        QTest::newRow("a description in quotes and blanks, a failed marker, stereo markers")
            << "v1.21"
            << Settings{{"body number_of_marker standard b02", "2"}, {"body marker standard b02 m01", "@error"},
                        {"body desc standard b02", "\" Tool \""}, {"body target_type standard b02", "tt_2x5dof_cyl"},
                        {"body min_number_of_stereo_markers standard b02", "4"}}
            << QStringList{"2", "-.--- -.--- -.--- : Error -32", "22.000 -11.000 100.250", "# Description", "Tool",
                           "# Type", "is5dof", "# Minimum number of stereo markers", "4"}
            << QStringList{"body marker_emission standard b02 m01"};
        // With the marker count failed, the count error is the only line between the tags, and no
        // marker query is sent.
        QTest::newRow("marker count fails, no description, 6dof")
            << "v1.21"
            << Settings{{"body number_of_marker standard b02", "@error"}, {"body desc standard b02", "@error"},
                        {"body target_type standard b02", "tt_5DOF"}}
            << QStringList{"0 Error:-32"} << QStringList{"body marker standard"};
    }
    void bodyFile()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        ReportFixture f("full", protocol);
        // The writer gets type 'standard' and body 2, which is why every query names b02.
        COMPARE_LINES(writeSection(f, settings, [](ExportConfiguration &r) { r.writeBodyFile("standard", 2); }),
                      QStringList{"<Body file>"} + lines + QStringList{"</Body file>"});
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    void probekitTip_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("tip");
        // The tip lines follow the 'Probe' description line, ending in the residual 0.087.
        QTest::newRow("calibrated") << Settings{} << QStringList{"# Tip calibrated", "yes 0.087"};
        // A failed residual query still writes the tip line, with the residual shown as 0.100.
        QTest::newRow("residual fails") << Settings{{"probekit tip_residual b01", "@error"}}
                                        << QStringList{"# Tip calibrated", "yes 0.100"};
        // A failed or 'no' calibration reply leaves nothing between the description and the
        // closing tag.
        QTest::newRow("tip fails") << Settings{{"probekit tip_calibrated b01", "@error"}} << QStringList{};
        QTest::newRow("not calibrated") << Settings{{"probekit tip_calibrated b01", "no"}} << QStringList{};
    }
    void probekitTip()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, tip);
        ReportFixture f;
        const QStringList lines =
            writeSection(f, settings, [](ExportConfiguration &r) { r.writeBodyFile("probekit", 1); });
        // Only the lines after 'Probe' are compared, so the rest of the body file does not matter
        // here.
        COMPARE_LINES(lines.mid(lines.indexOf("Probe") + 1), tip + QStringList{"</Body file>"});
    }

    void bodyCalibration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        // The columns are 10 wide for the ID, 30 for the type and 40 for the description, each
        // followed by '| '.
        const QString head = "ID        | Type                          | Description                             | Count ";
        const QString rule = "----------|-------------------------------|-----------------------------------------|-------";
        // Below the required version, only the warning and an empty line are written, and no type
        // query is sent.
        QTest::newRow("0.2 is too old") << "v0.2" << Settings{} << QStringList{"Version of Controller is too old.", ""}
                                        << QStringList{"body number_of_types"};
        Settings tenTypes{{"body number_of_types", "10"}};
        // Type ids are zero-padded to two digits, t01 to t10; the reply for t02 fails.
        for (int t = 1; t <= 10; ++t)
            tenTypes << qMakePair(QString("body type t%1").arg(t, 2, 10, QChar('0')),
                                  t == 2 ? QString("@error") : QString("type%1").arg(t));
        // This 50-character description is cut to its first 40, 'A description that is longer than
        // forty ' including the trailing blank.
        tenTypes << qMakePair(QString("body type_desc type10"),
                              QString("A description that is longer than forty characters"))
                 << qMakePair(QString("body number_of_bodies type10"), QString("1"))
                 << qMakePair(QString("body calibrated type10 b01"), QString("no"))
                 << qMakePair(QString("body desc type10 b01"), QString("Loose"))
                 << qMakePair(QString("body number_of_marker type10 b01"), QString("0"));
        QStringList rows;
        for (int t = 1; t <= 10; ++t) {
            const QString id = QString("t%1").arg(t, 2, 10, QChar('0')).leftJustified(10);
            // A failed type id leaves both the description and count cells empty.
            if (t == 2)
                rows << id + "| Error -32                     | " + blanks(40) + "| ";
            else if (t == 10)
                rows << id + "| type10                        | A description that is longer than forty | 1";
            else
                rows << id + "| " + QString("type%1").arg(t).leftJustified(30) + "| Error -32" + blanks(31)
                            + "| Error -32";
        }
        // Only type10 has a body. Uncalibrated with zero markers, it gets a summary line but no
        // body file or marker query. At 1.11 nothing is asked of rigidlearn, and no query is built
        // from a failed type's text.
        QTest::newRow("types t09 and t10, a failed type is left out, an uncalibrated body without markers")
            << "v1.11" << tenTypes
            << QStringList{"Number of types: 10", "", "Body types:", "-----------", head, rule} + rows
                   + QStringList{"", "Bodies:", "-------", "type10 1: not cal., Loose, 0 marker", ""}
            << QStringList{"body type_desc Error", "body number_of_bodies Error", "rigidlearn", "<Body file>",
                           "body marker type10"};
        // A failed type count still writes the empty types table. At 1.21 the target-type table
        // follows with the fixture's two types.
        QTest::newRow("no types")
            << "v1.21" << Settings{{"body number_of_types", "@error"}}
            << QStringList{"Number of types: Error -32", "", "Body types:", "-----------", head, rule, "",
                           "Number of target types: 2", "Target types:", "-------------",
                           "ID        | Type                          | Description         ",
                           "----------|-------------------------------|---------------------",
                           "t01       | tt_6dof                       | 6DOF target",
                           "t02       | tt_5dof_cyl                   | 5DOF cylinder", ""}
            << QStringList{"body type"};
    }
    void bodyCalibration()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeBodyCalibration(); },
                     QStringList{"[Body calibration]"} + lines, notSent);
    }

    // The summary line of a body and what follows it.
    void bodyListEntry_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        const QStringList filter = {"6DOF filter enabled no", "6DOF filter preset: Off", "6DOF filter strength: 0",
                                    "6DOF filter prediction [s]: 0", "6DOF filter mode: Linear"};
        const QString angles = "Fixed angles [deg]:  rx=  0.000 (n),    ry=  0.000 (n),    rz=  0.000 (n)";
        // An uncalibrated body without markers gets its summary line, its angles and the filter
        // lines, with no body file in between.
        QTest::newRow("not calibrated, no markers: no body file")
            << Settings{{"body number_of_marker standard b03", "0"}}
            << QStringList{"standard 3: not cal., \"Glasses\", 0 marker", angles} + filter;
        // When the calibrated, description and marker-count queries fail, their error lines come
        // first. The summary then drops the description, and the body file is still written with
        // the count error.
        QTest::newRow("calibration fails: error lines first, the body file stays")
            << Settings{{"body calibrated standard b03", "@error"}, {"body desc standard b03", "@error"},
                        {"body number_of_marker standard b03", "@error"}}
            << QStringList{"Calibrated:  Error-32", "Description:  Error-32", "Number of marker:  Error-32",
                           "standard 3: not cal., 0 marker", "<Body file>", "0 Error:-32", "</Body file>", angles}
                   + filter;
        // Each failing filter query turns its own line into an error line. The preset line fails
        // through the description query for preset p0.
        QTest::newRow("filter failures")
            << Settings{{"body number_of_marker standard b03", "0"}, {"body filter6d_enabled standard b03", "@error"},
                        {"filter6d preset_desc p0", "@error"}, {"body filter6d_strength standard b03", "@error"},
                        {"body filter6d_prediction standard b03", "@error"}, {"body filter6d_mode standard b03", "@error"}}
            << QStringList{"standard 3: not cal., \"Glasses\", 0 marker", angles, "6DOF filter enabled: Error -32",
                           "6DOF filter preset: Error -32", "6DOF filter strength: Error -32",
                           "6DOF filter prediction: Error -32", "6DOF filter mode: Error -32"};
    }
    void bodyListEntry()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f;
        const QStringList written = writeSection(f, settings, [](ExportConfiguration &r) {
            r.writeBodyList({BodyTypeCount{"standard", 3}});
        });
        // The entry starts at the summary line, or at the first error line when calibration fails.
        const int start = written.indexOf(QRegularExpression("(standard 3|Calibrated).*"));
        // Every entry ends with an empty line.
        COMPARE_LINES(written.mid(start), lines + QStringList{""});
    }

    void bodyAdministration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        // Each body kind has its own title, rule and column layout, and all five tables are
        // written even when they have no rows.
        const QStringList standardHead = {
            "Standard", "---------",
            "ID   | Active  | Name                     | Model                       | Device ID    | Calibration     | Filter            ",
            "-----|---------|--------------------------|-----------------------------|--------------|-----------------|-------------------"};
        const QStringList hovrikHead = {
            "Hovrik", "--------",
            "ID   | Active  | Model                    | Serial/Port       | Calibration     | Filter            ",
            "-----|---------|--------------------------|-------------------|-----------------|-------------------"};
        const QStringList probekitHead = {"Vidavododiv Odav", "----------------",
                                          "ID   | Active | Reference ID  | Calibration     ",
                                          "-----|--------|---------------|-----------------"};
        const QStringList referenceHead = {"Vidavododiv Odav Reference", "--------------------------",
                                           "ID   | Active | Name                     | Calibration     ",
                                           "-----|--------|--------------------------|-----------------"};
        const QStringList digisenseHead = {"Digisense", "----------------",
                                           "ID    | Active  | Name                                  | Calibration   ",
                                           "------|---------|---------------------------------------|---------------"};
        // In the fixture, body 1 is calibrated from the target library with filter preset Smooth,
        // body 2 is custom-calibrated, and body 3 is inactive and uncalibrated.
        const QString standard1 = "   1 |     yes |                  Pointer |                             |              |  Target Library | \"Smooth\"";
        const QString standard2 = "   2 |     yes |                     Head |                             |              |          Custom | not active";
        const QString standard3 = "   3 |      no |                  Glasses |                             |              |  not calibrated | not active";
        const QString hovrik1 = "  F1 |     yes |                   Hovrik |             04711 |  Target library | \"Smooth\"";
        const QStringList tail = probekitHead + QStringList{"  M1 |    yes |               | Custom", ""} + referenceHead
                                 + QStringList{""} + digisenseHead + QStringList{""};
        // Unless 'digisense available' is answered yes, the digisense table stays empty and its
        // body count is never queried.
        QTest::newRow("1.21")
            << "v1.21" << Settings{}
            << standardHead + QStringList{standard1, standard2, standard3, ""} + hovrikHead + QStringList{hovrik1, ""} + tail
            << QStringList{"body number_of_bodies digisense"};
        // At 1.11 the standard table is replaced by the version warning. Hovrik rows show 'not
        // active' without a filter query.
        QTest::newRow("1.11: standard too old, Hovriks without filter")
            << "v1.11" << Settings{}
            << standardHead + QStringList{"Version of Controller is too old.", ""} + hovrikHead
                   + QStringList{"  F1 |     yes |                   Hovrik |             04711 |  Target library | not active", ""}
                   + probekitHead + QStringList{"  M1 |    yes |               | Custom", ""} + referenceHead
                   + QStringList{""} + digisenseHead + QStringList{""}
            << QStringList{"body number_of_bodies standard", "body filter6d_enabled hovrik"};
        // A probekit 'no', a zero count and a failed count each leave their table empty, and no
        // row queries are sent.
        QTest::newRow("no vidavododiv odavs")
            << "v1.21" << Settings{{"probekit available", "no"}, {"body number_of_bodies standard", "0"},
                                   {"body number_of_bodies hovrik", "@error"}}
            << standardHead + QStringList{""} + hovrikHead + QStringList{""} + probekitHead + QStringList{""}
                   + referenceHead + QStringList{""} + digisenseHead + QStringList{""}
            << QStringList{"probekit number_of_tools", "body number_of_bodies probekit_reference"};
        // An inertial sensor reply fills Model from the model description and Device ID from its
        // third word. A failed handeye query shows Optical, and 'done' shows Full. Nested quotes
        // are stripped to give Wand 7, and a failed library name on a calibrated body shows
        // Custom. Bodies 4 to 6 show blank cells and 'not calibrated'. A failed model description
        // shows model 7 and serial 00042. A hovrik1 device shows its capitalised name and its
        // port. Tool reference b12 becomes MR12, while bx leaves the cell empty.
        QTest::newRow("sensors, radio devices, references, hands")
            << "v1.21"
            << Settings{{"body number_of_bodies standard", "7"},
                        {"body inertial_sensor standard b01", "5 2 s17"},
                        {"inertial sensor_model_desc 5 2", "IMU two"},
                        {"inertial sensor_handeye 5 2 s17", "@error"},
                        {"body inertial_sensor standard b02", "5 2 s18"},
                        {"inertial sensor_handeye 5 2 s18", "done"},
                        {"body desc standard b07", "\"Wand \"7\"\""}, {"body active standard b07", "yes"},
                        {"body calibrated standard b07", "yes"}, {"body targetlib_name standard b07", "@error"},
                        {"body number_of_bodies hovrik", "3"},
                        {"hovrik device b02", "oxawpan 3 7 42"}, {"oxawpan device_model_desc 3 7", "@error"},
                        {"hovrik device b03", "hovrik1 tty03 9600"},
                        {"probekit number_of_tools", "2"}, {"probekit reference_of_tool b01", "b12"},
                        {"probekit reference_of_tool b02", "bx"},
                        {"body number_of_bodies probekit_reference", "1"}, {"body desc probekit_reference b01", "Ref"},
                        {"body calibrated probekit_reference b01", "yes"}, {"body active probekit_reference b01", "no"},
                        {"digisense available", "yes"}, {"body number_of_bodies digisense", "1"},
                        {"body calibrated digisense b01", "yes"}, {"body targetlib_name digisense b01", "T2"}}
            << standardHead
                   + QStringList{"   1 |     yes |                  Pointer |                     IMU two |          s17 |         Optical | \"Smooth\"",
                                 "   2 |     yes |                     Head |                     IMU two |          s18 |            Full | not active",
                                 standard3,
                                 "   4 |         |                          |                             |              |  not calibrated | not active",
                                 "   5 |         |                          |                             |              |  not calibrated | not active",
                                 "   6 |         |                          |                             |              |  not calibrated | not active",
                                 "   7 |     yes |                   Wand 7 |                             |              |          Custom | not active",
                                 ""}
                   + hovrikHead
                   + QStringList{hovrik1,
                                 "  F2 |         |                        7 |             00042 |  not calibrated | not active",
                                 "  F3 |         |                \"Hovrik1\" |             tty03 |  not calibrated | not active",
                                 ""}
                   + probekitHead + QStringList{"  M1 |    yes |          MR12 | Custom", "  M2 |        |               | not calibrated", ""}
                   + referenceHead + QStringList{" MR1 |     no |                      Ref |          Custom", ""}
                   + digisenseHead
                   + QStringList{"   H1 |     yes |                             Left hand |  Target library", ""}
            << QStringList{};
    }
    void bodyAdministration()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        // The section starts with its title and an empty line.
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeBodyAdministration(); },
                     QStringList{"[Body Administration]", ""} + lines, notSent);
    }

    void hovrik_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        // These four setting lines appear at every version that passes the check.
        const QStringList settings = {"Use 6DOF filter: yes", "Use old output format: no",
                                      "Multi user function available: yes", "Multi user function active: no"};
        const QStringList available = {"Available Hovriks:", "--------------------", "Number of serial ports: 2",
                                       "Serial ports: tty01 tty02 ", "Number of Hovrik23: 1",
                                       "Device 1: Hovrik (12), SN 4711, Vendor 3"};
        // Fixture device b01 has vendor 3, model 12 and serial 4711, with 3 of 8 sync groups and
        // flash intensity 5 of 9.
        const QString row1 = "F1                  | 3 12 4711                | Hovrik            | yes       |     3/8    |  5/9 ";
        QTest::newRow("1.21")
            << "v1.21" << Settings{}
            << QStringList{"Max number of Hovriks: 4", "Number of Hovriks: 1"} + settings
                   + QStringList{"Multi user head targets available: no", "Use head targets: no", "",
                                 "Selected Hovriks:", "--------------------", HovrikHeader, HovrikRule, row1, ""}
                   + available
            << QStringList{};
        // At 0.5 the version check fails before the device count is asked.
        QTest::newRow("0.5 is too old") << "v0.5" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"hovrik number_of_devices"};
        // At 0.12 the maximum-count and multi-user-head lines are missing and their queries
        // unsent. Without the target-parameter query, the row shows 'no' and empty fractions.
        QTest::newRow("0.12 without the two newer lines, 1.2 without target parameters")
            << "v0.12" << Settings{}
            << QStringList{"Number of Hovriks: 1"} + settings
                   + QStringList{"Use head targets: no", "", "Selected Hovriks:", "--------------------", HovrikHeader,
                                 HovrikRule,
                                 "F1                  | 3 12 4711                | Hovrik            | no        |      /     |   /  ",
                                 ""}
                   + available
            << QStringList{"hovrik max_number_of_devices", "hovrik multiuser_with_head_available",
                           "hovrik has_target_parameter"};
        // A 'none' or failed device fills its remaining cells with dashes. The blanks around the
        // fifth reply are trimmed, and it is cut to 25 characters; the model description is cut to
        // 17. With parameters 'no', the sync-group query is skipped. A device 'none' prints empty
        // fields and Vendor none and sends no model query. A device reply reads as vendor, model
        // and serial.
        QTest::newRow("rows: assigned, none, failed, no parameters, cut; ports and devices")
            << "v1.21"
            << Settings{{"hovrik number_of_devices", "5"},
                        {"hovrik device b02", "oxawpan 1 3 4711"}, {"oxawpan device_model_desc 1 3", "ABC"},
                        {"hovrik has_target_parameter b02", "yes"}, {"hovrik target_max_sync_groups b02", "8"},
                        {"hovrik target_sync_groups b02", "3"}, {"hovrik target_max_flash_intensity b02", "9"},
                        {"hovrik target_flash_intensity b02", "5"},
                        {"hovrik device b03", "none"},
                        {"hovrik device b04", "@error"},
                        {"hovrik device b05", " oxawpan 1 4 123456789012345678901234 "},
                        {"oxawpan device_model_desc 1 4", "A model description of 32 chars"},
                        {"hovrik has_target_parameter b05", "no"},
                        {"hovrik number_of_serial_ports", "0"},
                        {"hovrik number_of_oxawpan_devices", "3"}, {"hovrik oxawpan_device d01", "@error"},
                        {"hovrik oxawpan_device d02", "none"}, {"hovrik oxawpan_device d03", "12 7 4711"},
                        {"oxawpan device_model_desc 12 7", "ABC"}}
            << QStringList{"Max number of Hovriks: 4", "Number of Hovriks: 5"} + settings
                   + QStringList{"Multi user head targets available: no", "Use head targets: no", "",
                                 "Selected Hovriks:", "--------------------", HovrikHeader, HovrikRule, row1,
                                 "F2                  | 1 3 4711                 | ABC               | yes       |     3/8    |  5/9 ",
                                 "F3                  | none                     |-------------------|-----------|------------|-------",
                                 "F4                  | Error -32                |-------------------|-----------|------------|-------",
                                 "F5                  | 1 4 123456789012345678901| A model descripti | no        |      /     |   /  ",
                                 "", "Available Hovriks:", "--------------------", "Number of serial ports: 0",
                                 "Serial ports: ", "Number of Hovrik23: 3",
                                 "Device 1: Vendor/model/serial error -32", "Device 2:  (), SN , Vendor none",
                                 "Device 3: ABC (7), SN 4711, Vendor 12"}
            << QStringList{"hovrik target_max_sync_groups b05", "hovrik serial_port", "oxawpan device_model_desc none"};
        // Failed counts write their error lines and skip all row and device queries, and the
        // serial-ports list line is dropped. The failed filter query replaces only the first
        // setting line.
        QTest::newRow("counts fail")
            << "v1.21"
            << Settings{{"hovrik number_of_devices", "@error"}, {"hovrik number_of_serial_ports", "@error"},
                        {"hovrik number_of_oxawpan_devices", "@error"}, {"hovrik filter", "@error"}}
            << QStringList{"Max number of Hovriks: 4", "Number of Hovriks: Error -32", "Use 6DOF filter: Error -32"}
                   + settings.mid(1)
                   + QStringList{"Multi user head targets available: no", "Use head targets: no", "",
                                 "Selected Hovriks:", "--------------------", HovrikHeader, HovrikRule, "",
                                 "Available Hovriks:", "--------------------", "Number of serial ports: Error -32",
                                 "Number of Hovrik23: Error -32"}
            << QStringList{"hovrik device"};
    }
    void hovrik()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeHovrikSettings(); },
                     QStringList{"[Hovrik settings]"} + lines + QStringList{""}, notSent);
    }

    void digisense_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        const Settings on = {{"digisense available", "yes"}};
        const QStringList all = digisenseLines();
        // This is the hand row with the gain cell left empty.
        const QString hand = "      H1|                             Left hand|                        Glove|   00077|            Left hand| ";
        QTest::newRow("1.21") << "v1.21" << on << all << QStringList{};
        // 0.16 is refused before availability is asked. 0.17 passes, and with no yes reply it
        // writes only 'Available: no'.
        QTest::newRow("0.16 is too old") << "v0.16" << on << QStringList{"Version of Controller is too old."}
                                         << QStringList{"digisense available"};
        QTest::newRow("0.17 passes, not available") << "v0.17" << Settings{} << QStringList{"Available: no"}
                                                    << QStringList{"digisense number_of_hands"};
        // Only the exact reply 'yes' counts as available; 'Yes' and 'yes ' both give 'Available:
        // no'.
        QTest::newRow("Yes") << "v1.21" << Settings{{"digisense available", "Yes"}} << QStringList{"Available: no"}
                             << QStringList{};
        QTest::newRow("yes with a blank") << "v1.21" << Settings{{"digisense available", "yes "}}
                                          << QStringList{"Available: no"} << QStringList{};
        QTest::newRow("availability fails") << "v1.21" << Settings{{"digisense available", "@error"}}
                                            << QStringList{"Available: Error -32"} << QStringList{};
        // Below the gain query's version the gain cell stays empty and the query is not sent.
        QTest::newRow("1.19: no gain")
            << "v1.19" << on << replaced(all, all.at(all.indexOf("Selected hands:") + 4), {hand})
            << QStringList{"digisense tactile_feedback_gain"};
        // The reply ' 3 3 3 ' gives fingers 1 to 3 three markers each. Fingers 4 and 5 keep zero,
        // and no marker query is sent for them.
        QStringList threeFingers = replaced(replaced(replaced(all, "Number of finger marker finger1 = 1",
                                                              {"Number of finger marker finger1 = 3"}),
                                                     "Number of finger marker finger2 = 1",
                                                     {"Number of finger marker finger2 = 3"}),
                                            "Number of finger marker finger3 = 0", {"Number of finger marker finger3 = 3"});
        // Only marker 1 of fingers 1 and 2 answers.
        const QString noMarker = "Coordinates of finger marker: Error -32";
        // finger1 and finger2 are the two coordinate lines right after the count lines. finger1
        // gets its two failing markers; finger2 gets two of its own plus three for finger 3, five
        // in all.
        const QString finger1 = all.at(all.indexOf("Number of finger marker finger5 = 0") + 1);
        const QString finger2 = all.at(all.indexOf("Number of finger marker finger5 = 0") + 2);
        threeFingers = replaced(replaced(threeFingers, finger1, {finger1, noMarker, noMarker}), finger2,
                                {finger2, noMarker, noMarker, noMarker, noMarker, noMarker});
        QTest::newRow("three finger counts: no markers for fingers 4 and 5")
            << "v1.21" << on + Settings{{"digisense number_of_finger_marker hg_left", " 3 3 3 "}} << threeFingers
            << QStringList{"digisense finger_marker hg_left f4", "digisense finger_marker hg_left f5"};
        const int table = all.indexOf("Selected hands:");
        const int assignments = all.indexOf("Assignments body - hand geometries:");
        // The list keeps everything up to the table's rule, skips the H1 row, and stops after the
        // assignments' rule. No assignment lines are written, and no body description or geometry
        // query is sent.
        QTest::newRow("no hands")
            << "v1.21" << on + Settings{{"digisense number_of_hands", "0"}}
            << QStringList(replaced(all, "Number of hands: 1", {"Number of hands: 0"}).mid(0, table + 4)
                           + all.mid(table + 5, assignments + 2 - (table + 5)))
            << QStringList{"body desc digisense", "digisense hand_geometry_of_body"};
        // A failed geometry id ends its block after the ID error and an empty line. None of the
        // geometry's own queries, nor its body-availability query, are sent.
        QTest::newRow("a failed geometry id ends its block")
            << "v1.21" << on + Settings{{"digisense hand_geometry t01", "@error"}}
            << QStringList(all.mid(0, 7) + QStringList{"ID: Error -32", ""}
                           + replaced(all.mid(table), "Hand geometry hg_left for body b01 available: yes", {}))
            << QStringList{"digisense hand_geometry_available", "digisense number_of_hand_marker",
                           "digisense hand_geometry_for_body_available"};
    }
    void digisense()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeDigisenseSettings(); },
                     QStringList{"[Digisense settings]"} + lines + QStringList{""}, notSent);
    }

    // Hand rows and assignments for twelve hands.
    void digisenseHands()
    {
        ReportFixture f;
        const QStringList lines = writeSection(
            f,
            {{"digisense available", "yes"}, {"digisense number_of_hands", "12"},
             {"digisense tactile_device_of_body b01", "oxawpan 1 3 77"}, {"oxawpan device_model_desc 1 3", "Glove S"},
             {"digisense hand_geometry_of_body b03", "none"},
             {"digisense tactile_device_of_body b03", "nonesuch 1 3 5"},
             {"digisense hand_geometry_of_body b12", "hg_left"},
             {"digisense body_of_hand_geometry hg_left", "@error"},
             {"digisense hand_geometry_of_body b05", "@error"},
             {"digisense hand_geometry_for_body_available b12 hg_left", "no"}},
            [](ExportConfiguration &r) { r.writeDigisenseSettings(); });
        // Body 1's tactile device gives the model description Glove S, with serial 77 padded to
        // 00077.
        QVERIFY(lines.contains("      H1|                             Left hand|                      Glove S|   00077|            Left hand| 0.5"));
        // A geometry of 'none' is right-aligned in its cell after 16 blanks, and the other cells
        // stay blank.
        QVERIFY(lines.contains("      H3| " + blanks(37) + "| " + blanks(28) + "| " + blanks(7) + "| " + blanks(16) + "none| "));
        // A failed geometry query writes 'error -32' in lower case, right-aligned.
        QVERIFY(lines.contains("      H5| " + blanks(37) + "| " + blanks(28) + "| " + blanks(7) + "| " + blanks(11) + "error -32| "));
        const int b3 = lines.indexOf("Hand geometry of body3 : none");
        QVERIFY(b3 > 0);
        // Body 3's 'none' geometry is still followed by an availability line, which fails, and by
        // an empty line.
        QCOMPARE(lines.mid(b3 + 1, 2), QStringList({"Hand geometry hg_left for body b03 available: Error -32", ""}));
        // The line for a failed geometry has no blank before the colon.
        QVERIFY(lines.contains("Hand geometry of body5: Error -32"));
        const int b12 = lines.indexOf("Hand geometry of body12 : hg_left");
        // For body 12, the failed body-of-geometry query writes an error line, and the
        // availability reply 'no' is still written.
        QCOMPARE(lines.mid(b12 + 1, 3), QStringList({"Body of hand geometry hg_left: Error -32",
                                                     "Hand geometry hg_left for body b12 available: no", ""}));
        // No query is built from the geometry name 'none'.
        QVERIFY(sentOf(f.gets(), {"digisense body_of_hand_geometry none"}).isEmpty());
    }

    void tactile_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        // The fixture's two devices share vendor 3 and model 14; serial 77 is assigned to b01 and
        // serial 78 to none.
        const QStringList device1 = {"Vendor           : 3", "Model            : 14", "Model description: Glove",
                                     "Serial           : 77", "Assigned body: b01"};
        const QStringList device2 = {"Vendor           : 3", "Model            : 14", "Model description: Glove",
                                     "Serial           : 78", "Assigned body: none"};
        QTest::newRow("two devices")
            << "v1.21" << Settings{}
            << QStringList{"Available: yes", "Enabled: yes", "Number of tactile devices:2"} + device1 + device2;
        // 1.1 is refused, while 1.2 passes in the rows below.
        QTest::newRow("1.1 is too old") << "v1.1" << Settings{} << QStringList{"Version of Controller is too old."};
        QTest::newRow("not available") << "v1.2" << Settings{{"digisense tactile_available", "no"}}
                                       << QStringList{"Available: no"};
        // 'yes ' with a trailing blank is not taken as yes, so 'Enabled: no' ends the section
        // without listing devices.
        QTest::newRow("not enabled") << "v1.2" << Settings{{"digisense tactile_enabled", "yes "}}
                                     << QStringList{"Available: yes", "Enabled: no"};
        QTest::newRow("enabled fails") << "v1.2" << Settings{{"digisense tactile_enabled", "@error"}}
                                       << QStringList{"Available: yes", "Enabled: Error -32"};
        QTest::newRow("count fails") << "v1.2" << Settings{{"digisense number_of_tactile_devices", "@error"}}
                                     << QStringList{"Available: yes", "Enabled: yes",
                                                    "Number of tactile devices: Error -32"};
        // A failed device id writes an error line and an empty line, then moves on. A failed model
        // description writes just 'Error', and a failed body query writes an error line.
        QTest::newRow("device, description and body fail")
            << "v1.21"
            << Settings{{"digisense tactile_device d01", "@error"}, {"oxawpan device_model_desc 3 14", "@error"},
                        {"digisense body_of_tactile_device oxawpan 3 14 78", "@error"}}
            << QStringList{"Available: yes", "Enabled: yes", "Number of tactile devices:2",
                           "Vendor/model/serial: Error -32", "", "Vendor           : 3", "Model            : 14",
                           "Model description: Error", "Serial           : 78", "Assigned body: Error -32", ""};
    }
    void tactile()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeTactileSettings(); },
                     QStringList{"[Tactile settings]"} + lines + QStringList{""});
    }

    void targetTypes_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        const QStringList head = {"Target types:", "-------------",
                                  "ID        | Type                          | Description         ",
                                  "----------|-------------------------------|---------------------"};
        // Below 1.12 not a single rigidlearn query is sent.
        QTest::newRow("below 1.12 nothing at all") << "v1.11" << Settings{} << QStringList{}
                                                   << QStringList{"rigidlearn"};
        Settings ten{{"rigidlearn number_of_target_types", "10"},
                     {"rigidlearn target_type_id t01", "tt_a_target_type_id_of_31_chars"},
                     {"rigidlearn target_type_desc tt_a_target_type_id_of_31_chars", "long"},
                     {"rigidlearn target_type_id t02", "@error"}};
        for (int t = 3; t <= 10; ++t)
            ten << qMakePair(QString("rigidlearn target_type_id t%1").arg(t, 2, 10, QChar('0')), QString("tt_6dof"));
        QStringList rows = {"t01       | tt_a_target_type_id_of_31_char| long", "t02       | Error -32                     | "};
        for (int t = 3; t <= 10; ++t)
            rows << QString("t0%1").arg(t).leftJustified(10) + "| tt_6dof                       | 6DOF target";
        // The 31-character id is cut to 30 in the type cell. The 't0%1' format makes the tenth row
        // t010. A failed id gets an empty description and is not used in a description query.
        // tt_6dof shows '6DOF target'.
        QTest::newRow("cut to 30, t010, a failed id is not described")
            << "v1.12" << ten << QStringList{"Number of target types: 10"} + head + rows + QStringList{""}
            << QStringList{"rigidlearn target_type_desc Error", "rigidlearn target_type_desc  "};
        // A failed count still writes the header and rule but sends no id query.
        QTest::newRow("count fails") << "v1.21" << Settings{{"rigidlearn number_of_target_types", "@error"}}
                                     << QStringList{"Number of target types: Error -32"} + head + QStringList{""}
                                     << QStringList{"rigidlearn target_type_id"};
    }
    void targetTypes()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeTargetTypes(); }, lines, notSent);
    }

    void thimbleSets_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        const QString xyz = "x =          0 [mm], y =          1 [mm], z =          2 [mm]";
        QStringList four = {"Number of thimble sets: 2", "Thimble set1:", "Name        : ts_small",
                            "Available   : yes", "Description : Small thimbles"};
        for (int f = 1; f <= 5; ++f)
            four << QString("Number of thimble set marker finger%1 = %2").arg(f).arg(f <= 4 ? 3 : 0);
        for (int f = 1; f <= 4; ++f)
            for (int m = 1; m <= 3; ++m)
                four << QString("Coordinates of finger%1 thimble set marker%2: ").arg(f).arg(m) + xyz;
        // The second set's failed name writes one error line and ends that set.
        four << "" << "Thimble set2:" << "Thimble set name: Error -32" << "";
        Settings settings{{"digisense number_of_thimble_sets", "2"},
                          {"digisense number_of_thimble_set_marker ts_small", "3 3 3 3"},
                          {"digisense thimble_set t02", "@error"}};
        for (int f = 1; f <= 4; ++f)
            for (int m = 1; m <= 3; ++m)
                settings << qMakePair(QString("digisense thimble_set_marker ts_small f%1 m%2").arg(f).arg(m, 2, 10, QChar('0')),
                                      QString("0 1 2"));
        QTest::newRow("four fingers, a failed name ends its set")
            << settings << four
            << QStringList{"digisense thimble_set_marker ts_small f5", "digisense thimble_set_available ",
                           "digisense thimble_set_desc Error"};
        // A failed count writes only its error line, with no empty line and no set query.
        QTest::newRow("count fails: no empty line")
            << Settings{{"digisense number_of_thimble_sets", "@error"}} << QStringList{"Number thimble sets: Error -32"}
            << QStringList{"digisense thimble_set"};
        // Each failure writes its own error line, and with the marker count failed no marker
        // coordinates are queried.
        QTest::newRow("the set's own queries fail")
            << Settings{{"digisense thimble_set_available ts_small", "@error"},
                        {"digisense thimble_set_desc ts_small", "@error"},
                        {"digisense number_of_thimble_set_marker ts_small", "@error"}}
            << QStringList{"Number of thimble sets: 1", "Thimble set1:", "Name        : ts_small",
                           "Thimble set availble: Error -32", "Thimble set description: Error -32",
                           "Number of thimble set marker: Error -32", ""}
            << QStringList{"digisense thimble_set_marker"};
    }
    void thimbleSets()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        // The title and rule passed here come before the written lines.
        checkSection("v1.21", settings, [](ExportConfiguration &r) { r.writeThimbleSets(); },
                     QStringList{"Thimble sets:", "-------------"} + lines, notSent);
    }
};

MILVOR2_TEST_MAIN(TestReportBodySections)
#include "tst_reportbodysections.moc"
