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
        QTest::newRow("three axes")
            << "v1.6" << "standard" << "yes 0.0 no 12.5 no -90"
            << QStringList{"Fixed angles [deg]:  rx=  0.000 (y),    ry= 12.500 (n),    rz=-90.000 (n)"};
        QTest::newRow("a long value is not cut, four words leave rz empty")
            << "v1.21" << "standard" << "n 1234.5678 yes abc"
            << QStringList{"Fixed angles [deg]:  rx=1234.568 (n),    ry=  0.000 (y),    rz=  0.000 ()"};
        QTest::newRow("fails") << "v1.21" << "standard" << "@error" << QStringList{"Fixed angles: Error -32"};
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
        QCOMPARE(f.gets().size(), lines.size());
    }

    void bodyFile_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");   // between the tag lines
        QTest::addColumn<QStringList>("notSent");
        const Settings marker = {{"body number_of_marker standard b02", "1"},
                                 {"body marker standard b02 m01", "12.345 -0.5 1000"}};
        QTest::newRow("a cylinder at 1.12")
            << "v1.12" << marker << QStringList{"1", "12.345 -0.500 1000.000 cyl 1.500 0.000 0.000 10.000", "# Description", "Head", "# Type", "is5dof"}
            << QStringList{};
        QTest::newRow("emission wins")
            << "v1.21" << marker + Settings{{"body marker_emission standard b02 m01", "0 0 -1 45"}}
            << QStringList{"1", "12.345 -0.500 1000.000 em 0.000 0.000 -1.000 45.000", "# Description", "Head", "# Type", "is5dof"}
            << QStringList{};
        QTest::newRow("1.4: no emission, cylinder, type or stereo queries")
            << "v1.4" << marker << QStringList{"1", "12.345 -0.500 1000.000", "# Description", "Head"}
            << QStringList{"body marker_emission", "body marker_cylinder", "body target_type",
                           "body min_number_of_stereo_markers"};
        QTest::newRow("a description in quotes and blanks, a failed marker, stereo markers")
            << "v1.21"
            << Settings{{"body number_of_marker standard b02", "2"}, {"body marker standard b02 m01", "@error"},
                        {"body desc standard b02", "\" Tool \""}, {"body target_type standard b02", "tt_2x5dof_cyl"},
                        {"body min_number_of_stereo_markers standard b02", "4"}}
            << QStringList{"2", "-.--- -.--- -.--- : Error -32", "22.000 -11.000 100.250", "# Description", "Tool",
                           "# Type", "is5dof", "# Minimum number of stereo markers", "4"}
            << QStringList{"body marker_emission standard b02 m01"};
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
        COMPARE_LINES(writeSection(f, settings, [](ExportConfiguration &r) { r.writeBodyFile("standard", 2); }),
                      QStringList{"<Body file>"} + lines + QStringList{"</Body file>"});
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    void probekitTip_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("tip");
        QTest::newRow("calibrated") << Settings{} << QStringList{"# Tip calibrated", "yes 0.087"};
        QTest::newRow("residual fails") << Settings{{"probekit tip_residual b01", "@error"}}
                                        << QStringList{"# Tip calibrated", "yes 0.100"};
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
        COMPARE_LINES(lines.mid(lines.indexOf("Probe") + 1), tip + QStringList{"</Body file>"});
    }

    void bodyCalibration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        const QString head = "ID        | Type                          | Description                             | Count ";
        const QString rule = "----------|-------------------------------|-----------------------------------------|-------";
        QTest::newRow("0.2 is too old") << "v0.2" << Settings{} << QStringList{"Version of Controller is too old.", ""}
                                        << QStringList{"body number_of_types"};
        Settings tenTypes{{"body number_of_types", "10"}};
        for (int t = 1; t <= 10; ++t)
            tenTypes << qMakePair(QString("body type t%1").arg(t, 2, 10, QChar('0')),
                                  t == 2 ? QString("@error") : QString("type%1").arg(t));
        tenTypes << qMakePair(QString("body type_desc type10"),
                              QString("A description that is longer than forty characters"))
                 << qMakePair(QString("body number_of_bodies type10"), QString("1"))
                 << qMakePair(QString("body calibrated type10 b01"), QString("no"))
                 << qMakePair(QString("body desc type10 b01"), QString("Loose"))
                 << qMakePair(QString("body number_of_marker type10 b01"), QString("0"));
        QStringList rows;
        for (int t = 1; t <= 10; ++t) {
            const QString id = QString("t%1").arg(t, 2, 10, QChar('0')).leftJustified(10);
            if (t == 2)
                rows << id + "| Error -32                     | " + blanks(40) + "| ";
            else if (t == 10)
                rows << id + "| type10                        | A description that is longer than forty | 1";
            else
                rows << id + "| " + QString("type%1").arg(t).leftJustified(30) + "| Error -32" + blanks(31)
                            + "| Error -32";
        }
        QTest::newRow("types t09 and t10, a failed type is left out, an uncalibrated body without markers")
            << "v1.11" << tenTypes
            << QStringList{"Number of types: 10", "", "Body types:", "-----------", head, rule} + rows
                   + QStringList{"", "Bodies:", "-------", "type10 1: not cal., Loose, 0 marker", ""}
            << QStringList{"body type_desc Error", "body number_of_bodies Error", "rigidlearn", "<Body file>",
                           "body marker type10"};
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
        QTest::newRow("not calibrated, no markers: no body file")
            << Settings{{"body number_of_marker standard b03", "0"}}
            << QStringList{"standard 3: not cal., \"Glasses\", 0 marker", angles} + filter;
        QTest::newRow("calibration fails: error lines first, the body file stays")
            << Settings{{"body calibrated standard b03", "@error"}, {"body desc standard b03", "@error"},
                        {"body number_of_marker standard b03", "@error"}}
            << QStringList{"Calibrated:  Error-32", "Description:  Error-32", "Number of marker:  Error-32",
                           "standard 3: not cal., 0 marker", "<Body file>", "0 Error:-32", "</Body file>", angles}
                   + filter;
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
        const int start = written.indexOf(QRegularExpression("(standard 3|Calibrated).*"));
        COMPARE_LINES(written.mid(start), lines + QStringList{""});
    }

    void bodyAdministration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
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
        const QString standard1 = "   1 |     yes |                  Pointer |                             |              |  Target Library | \"Smooth\"";
        const QString standard2 = "   2 |     yes |                     Head |                             |              |          Custom | not active";
        const QString standard3 = "   3 |      no |                  Glasses |                             |              |  not calibrated | not active";
        const QString hovrik1 = "  F1 |     yes |                   Hovrik |             04711 |  Target library | \"Smooth\"";
        const QStringList tail = probekitHead + QStringList{"  M1 |    yes |               | Custom", ""} + referenceHead
                                 + QStringList{""} + digisenseHead + QStringList{""};
        QTest::newRow("1.21")
            << "v1.21" << Settings{}
            << standardHead + QStringList{standard1, standard2, standard3, ""} + hovrikHead + QStringList{hovrik1, ""} + tail
            << QStringList{"body number_of_bodies digisense"};
        QTest::newRow("1.11: standard too old, Hovriks without filter")
            << "v1.11" << Settings{}
            << standardHead + QStringList{"Version of Controller is too old.", ""} + hovrikHead
                   + QStringList{"  F1 |     yes |                   Hovrik |             04711 |  Target library | not active", ""}
                   + probekitHead + QStringList{"  M1 |    yes |               | Custom", ""} + referenceHead
                   + QStringList{""} + digisenseHead + QStringList{""}
            << QStringList{"body number_of_bodies standard", "body filter6d_enabled hovrik"};
        QTest::newRow("no vidavododiv odavs")
            << "v1.21" << Settings{{"probekit available", "no"}, {"body number_of_bodies standard", "0"},
                                   {"body number_of_bodies hovrik", "@error"}}
            << standardHead + QStringList{""} + hovrikHead + QStringList{""} + probekitHead + QStringList{""}
                   + referenceHead + QStringList{""} + digisenseHead + QStringList{""}
            << QStringList{"probekit number_of_tools", "body number_of_bodies probekit_reference"};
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
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeBodyAdministration(); },
                     QStringList{"[Body Administration]", ""} + lines, notSent);
    }
};

MILVOR2_TEST_MAIN(TestReportBodySections)
#include "tst_reportbodysections.moc"
