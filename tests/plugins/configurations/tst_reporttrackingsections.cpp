// The report's tracking settings with the tracking frequency, its
// vidavododiv odav settings and its inertial settings. Each table row is the
// "full" fixture controller changed where it matters (protocol, replies,
// failures), the lines it must give, written out by hand, and the queries
// that must not be sent.

#include "reportfixture.h"

namespace {

// [Tracking settings] of the fixture between the 3DOF line and the
// automatic start lines, from 1.12.
const QStringList FilterBlock = {
    "6DOF filter for standard bodies available: yes",
    "6DOF filter for hovriks available: yes",
    "6DOF filter for vidavododiv odavs available: no",
    "6DOF filter number of presets: 2",
    "6DOF filter preset: Off",
    "6DOF filter preset: Smooth",
    "6DOF filter number of modes: 2",
    "6DOF filter mode: Linear",
    "6DOF filter mode: Adaptive",
    "6DOF filter strength minimum: 0",
    "6DOF filter strength maximum: 1",
    "6DOF filter prediction minimum [s]: 0.02",
    "6DOF filter prediction maximum [s]: 0.25",
};
const QStringList AutoLines = {"Automatic start of measurement after booting: yes",
                               "Automatic restart of measurement after loss of sync signal: no"};
const QString Axis = "Axis 5DOF central: x = 0 mm, y = 0 mm, z = 1 mm";
const QStringList Tolerances = {"Body maximum residual: 0.8", "Body prediction error: 25",
                                "Body separation tolerance: 3.5", "Marker maximum residual: 1.2",
                                "Marker prediction error: 10"};
const QStringList Bodies = {"Number of 6DOF standard bodies: 3", "Max number of 6DOF standard bodies: 20",
                            "Calculation of 3DOF markers: yes"};

// The three tools of the fixture at 1.21 (tools 2 and 3 once the count says
// so), closing empty lines included.
const QStringList Tool1 = {"Vidavododiv Odav 1",
                           "------------------",
                           "Reference of tool: none",
                           "Tip calibrated   : yes",
                           "Tip residual     : 0.087",
                           "Tip radius [mm]  : 1.5",
                           "OXA radio device vendor model serial: 0x1234 0x0002 77",
                           "OXA radio device vendor description : OXA",
                           "OXA radio device model description  : Probe radio",
                           "OXA radio device serial number      : 00077",
                           "Measurement duration [s] : 2.0",
                           "Measurement tip tolerance: 0.5",
                           "Measurement start simulation active: no",
                           "Minimal angular variation [deg]: 20",
                           "Measurement start lead time [s]: 1.5",
                           ""};
const QStringList Tool2 = {"Vidavododiv Odav 2",
                           "------------------",
                           "Reference of tool: MR12",
                           "Tip calibrated   : no",
                           "Tip residual     : 0",
                           "Tip radius [mm]  : 2",
                           "OXA radio device : none",
                           "Measurement duration [s] : 1.0",
                           "Measurement tip tolerance: 0.5",
                           "Measurement start simulation active: yes",
                           "Minimal angular variation [deg]: 15",
                           "Measurement start lead time [s]: 0.5",
                           ""};
// Its bare "oxawpan" device writes no line.
const QStringList Tool3 = {"Vidavododiv Odav 3",
                           "------------------",
                           "Reference of tool: x",
                           "Tip calibrated   : yes",
                           "Tip residual     : 0.1",
                           "Tip radius [mm]  : 3",
                           "Measurement duration [s] : 3.0",
                           "Measurement tip tolerance: 1",
                           "Measurement start simulation active: no",
                           "Minimal angular variation [deg]: 10",
                           "Measurement start lead time [s]: 2",
                           ""};

// The lines of list without those given.
QStringList without(QStringList list, const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!list.removeOne(line))
            qFatal("no line %s", qPrintable(line));
    }
    return list;
}

// The dongle and sensors of the fixture at 1.21 (sensors 2 and 3 once the
// count says so), closing empty lines included.
const QStringList Dongle1 = {"Dongle 1:",
                             "--------------",
                             "Vendor                   : Inertia Works (7)",
                             "Model                    : USB dongle (3)",
                             "Serial                   : 1001",
                             "Version                  : 1.0.4",
                             "Present                  : yes",
                             "Channel                  : 11",
                             ""};
const QStringList Sensor1 = {"Sensor 1:",
                             "--------------",
                             "Vendor                   : Inertia Works (9)",
                             "Model                    : IMU 9 (5)",
                             "Serial                   : 2001",
                             "Version                  : 2.3.0",
                             "Present                  : yes",
                             "Channel                  : 11",
                             "Wakeup mode              : motion",
                             "Sleep time out [min]     : 30.0 (-1.0=unknown, 0.0=infinite)",
                             "Body of sensor           : hovrik b01",
                             "Hand eye                 : calibrated",
                             "Delay [ms]               : 4",
                             "Storage available        : yes",
                             "Gyro calibration possible: yes",
                             "Frequency [Hz]           : 100",
                             ""};
const QStringList Sensor2 = {"Sensor 2:",
                             "--------------",
                             "Vendor                   : Motion Parts (7)",
                             "Model                    : IMU 6 (6)",
                             "Serial                   : 2002",
                             "Version                  : 2.1.0",
                             "Present                  : no",
                             "Channel                  : 11",
                             "Wakeup mode              : always",
                             "Sleep time out [min]     : 0.0 (-1.0=unknown, 0.0=infinite)",
                             "Body of sensor           : none",
                             "Hand eye                 : none",
                             "Delay [ms]               : 0",
                             "Storage available        : no",
                             "Gyro calibration possible: no",
                             "Frequency [Hz]           : 50",
                             ""};
const QStringList Sensor3 = {"Sensor 3:",
                             "--------------",
                             "Vendor                   : Inertia Works (9)",
                             "Model                    : IMU 9 (5)",
                             "Serial                   : 2003",
                             "Version                  : 2.3.0",
                             "Present                  : yes",
                             "Channel                  : 12",
                             "Wakeup mode              : motion",
                             "Sleep time out [min]     : -1.0 (-1.0=unknown, 0.0=infinite)",
                             "Body of sensor           : standard b02",
                             "Hand eye                 : none",
                             "Delay [ms]               : 6",
                             "Storage available        : yes",
                             "Gyro calibration possible: yes",
                             "Frequency [Hz]           : 100",
                             ""};
const QStringList Frequency = {"Tracking frequency:", "------------------", "Inertial available: yes",
                               "Tracking frequency: 60"};

void addSectionColumns()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("lines");   // between the title and the section's last empty line
    QTest::addColumn<QStringList>("notSent");
}

}

class TestReportTrackingSections : public QObject
{
    Q_OBJECT

private slots:
    void trackingSettings_data()
    {
        addSectionColumns();
        QTest::newRow("0.8 is too old")
            << "v0.8" << Settings{} << QStringList{"Version of Controller is too old."}
            << QStringList{"standard", "filter6d", "tracking"};
        QTest::newRow("0.10: no maximum, no filter block, no automatic lines, no axis")
            << "v0.10" << Settings{}
            << QStringList{"Number of 6DOF standard bodies: 3", "Calculation of 3DOF markers: yes",
                           "Use 6DOF filter: no"}
                   + Tolerances
            << QStringList{"standard max_number_of_bodies", "filter6d", "probekit available", "digisense available",
                           "tracking auto_start", "tracking auto_restart", "tracking axis_5dof_central"};
        QTest::newRow("1.11: the maximum and the automatic lines, still the single filter switch")
            << "v1.11" << Settings{} << Bodies + QStringList{"Use 6DOF filter: no"} + AutoLines + Tolerances
            << QStringList{"filter6d", "tracking axis_5dof_central"};
        QTest::newRow("1.12: the filter block and the axis")
            << "v1.12" << Settings{} << Bodies + FilterBlock + AutoLines + QStringList{Axis} + Tolerances
            << QStringList{"standard filter_bodies", "filter6d available digisense"};
        QTest::newRow("without vidavododiv odav, with digisense")
            << "v1.21"
            << Settings{{"probekit available", "no"}, {"digisense available", "yes"},
                        {"filter6d available digisense", "yes"}}
            << Bodies
                   + replaced(FilterBlock, "6DOF filter for vidavododiv odavs available: no",
                              {"6DOF filter for digisense available: yes"})
                   + AutoLines + QStringList{Axis} + Tolerances
            << QStringList{"filter6d available probekit"};
        QTest::newRow("a failed availability asks no filter")
            << "v1.21" << Settings{{"probekit available", "@error"}}
            << Bodies + without(FilterBlock, {"6DOF filter for vidavododiv odavs available: no"}) + AutoLines
                   + QStringList{Axis} + Tolerances
            << QStringList{"filter6d available probekit"};
        QTest::newRow("0 presets, limits in the general form")
            << "v1.21"
            << Settings{{"filter6d number_of_presets", "0"}, {"filter6d limit strength_min", "0.1234567"},
                        {"filter6d limit strength_max", "1500000"}, {"filter6d limit prediction_min", "0.00001"},
                        {"filter6d limit prediction_max", "90.000"}}
            << Bodies
                   + QStringList{"6DOF filter for standard bodies available: yes",
                                 "6DOF filter for hovriks available: yes",
                                 "6DOF filter for vidavododiv odavs available: no",
                                 "6DOF filter number of presets: 0",
                                 "6DOF filter number of modes: 2",
                                 "6DOF filter mode: Linear",
                                 "6DOF filter mode: Adaptive",
                                 "6DOF filter strength minimum: 0.123457",
                                 "6DOF filter strength maximum: 1.5e+06",
                                 "6DOF filter prediction minimum [s]: 1e-05",
                                 "6DOF filter prediction maximum [s]: 90"}
                   + AutoLines + QStringList{Axis} + Tolerances
            << QStringList{"filter6d preset_id", "filter6d preset_desc"};
        QTest::newRow("a two-word axis leaves z empty; '%' in replies stays")
            << "v1.21"
            << Settings{{"tracking axis_5dof_central", "10 -20"}, {"tracking body_max_residual", "%1 %2"}}
            << Bodies + FilterBlock + AutoLines
                   + QStringList{"Axis 5DOF central: x = 10 mm, y = -20 mm, z =  mm", "Body maximum residual: %1 %2"}
                   + Tolerances.mid(1)
            << QStringList{};
        QTest::newRow("a failed preset id skips its description, a failed mode count lists none")
            << "v1.21"
            << Settings{{"filter6d preset_id t01", "@error"}, {"filter6d preset_desc p1", "@error"},
                        {"filter6d number_of_modes", "@error"}}
            << Bodies
                   + QStringList{"6DOF filter for standard bodies available: yes",
                                 "6DOF filter for hovriks available: yes",
                                 "6DOF filter for vidavododiv odavs available: no",
                                 "6DOF filter number of presets: 2",
                                 "Getting 6DOF filter preset id: Error -32",
                                 "6DOF filter preset: Error -32",
                                 "6DOF filter number of modes: Error -32"}
                   + FilterBlock.mid(9) + AutoLines + QStringList{Axis} + Tolerances
            << QStringList{"filter6d preset_desc p0", "filter6d mode_id"};
        QTest::newRow("every other query fails")
            << "v1.21"
            << Settings{{"standard number_of_bodies", "@error"}, {"standard max_number_of_bodies", "@error"},
                        {"standard calculate_marker", "@error"}, {"filter6d available standard", "@error"},
                        {"filter6d available hovrik", "@error"}, {"filter6d available probekit", "@error"},
                        {"filter6d number_of_presets", "@error"}, {"filter6d mode_desc m1", "@error"},
                        {"filter6d mode_id t02", "@error"}, {"filter6d limit strength_min", "@error"},
                        {"filter6d limit strength_max", "@error"}, {"filter6d limit prediction_min", "@error"},
                        {"filter6d limit prediction_max", "@error"}, {"tracking auto_start", "@error"},
                        {"tracking auto_restart", "@error"}, {"tracking axis_5dof_central", "@error"},
                        {"tracking body_max_residual", "@error"}, {"tracking body_prediction_error", "@error"},
                        {"tracking body_separation_tolerance", "@error"},
                        {"tracking marker_max_residual", "@error"}, {"tracking marker_prediction_error", "@error"}}
            << QStringList{"Number of 6DOF standard bodies: Error -32",
                           "Max number of 6DOF standard bodies: Error -32",
                           "Calculation of 3DOF markers: Error -32",
                           "6DOF filter for standard bodies available: Error -32",
                           "6DOF filter for hovriks available: Error -32",
                           "6DOF filter for vidavododiv odavs available: Error -32",
                           "6DOF filter number of presets: Error -32",
                           "6DOF filter number of modes: 2",
                           "6DOF filter mode: Error -32",
                           "Getting 6DOF filter mode id: Error -32",
                           "6DOF filter strength minimum: Error -32",
                           "6DOF filter strength maximum: Error -32",
                           "6DOF filter prediction minimum: Error -32",
                           "6DOF filter prediction maximum: Error -32",
                           "Automatic start of measurement after booting: Error -32",
                           "Automatic restart of measurement after loss of sync signal: Error -32",
                           "Axis 5DOF central: Error -32",
                           "Body maximum residual: Error -32",
                           "Body prediction error: Error -32",
                           "Body separation tolerance: Error -32",
                           "Marker maximum residual: Error -32",
                           "Marker prediction error: Error -32"}
            << QStringList{"filter6d preset_id", "filter6d mode_desc m2"};
        QTest::newRow("a silent controller: the time-out's code")
            << "v1.21" << Settings{{"tracking marker_prediction_error", "@silent"}}
            << Bodies + FilterBlock + AutoLines + QStringList{Axis} + Tolerances.mid(0, 4)
                   + QStringList{"Marker prediction error: Error -111"}
            << QStringList{};
    }
    void trackingSettings()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeTrackingSettings(); },
                     QStringList{"[Tracking settings]"} + lines + QStringList{""}, notSent);
    }

    // The block ends without an empty line: [Inertial settings] writes it.
    void trackingFrequency_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        QTest::newRow("1.20 is too old")
            << "v1.20" << Settings{}
            << QStringList{"Tracking frequency:", "------------------", "Version of Controller is too old.", ""}
            << QStringList{"inertial available", "tracking pulse"};
        QTest::newRow("1.21") << "v1.21" << Settings{{"inertial available", "no"}}
                              << QStringList{"Tracking frequency:", "------------------", "Inertial available: no",
                                             "Tracking frequency: 60"}
                              << QStringList{};
        QTest::newRow("both fail")
            << "v1.21" << Settings{{"inertial available", "@error"}, {"tracking pulse", "@error"}}
            << QStringList{"Tracking frequency:", "------------------", "Inertial available: Error -32",
                           "Tracking frequency: Error -32"}
            << QStringList{};
    }
    void trackingFrequency()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeTrackingFrequency(); }, lines,
                     notSent);
    }

    void probekitSettings_data()
    {
        addSectionColumns();   // here up to the end: the last tool's empty line ends the section
        const QStringList counts = {"Number of tools: 1 / 8", "Number of references: 0 / 4", ""};
        const QStringList threeTools = {"Number of tools: 3 / 8", "Number of references: 2 / 4", ""};
        const Settings three = {{"probekit number_of_tools", "3"}, {"probekit number_of_references", "2"}};
        const QStringList device = {"OXA radio device vendor model serial: 0x1234 0x0002 77",
                                    "OXA radio device vendor description : OXA",
                                    "OXA radio device model description  : Probe radio",
                                    "OXA radio device serial number      : 00077"};
        QTest::newRow("1.2 is too old") << "v1.2" << Settings{} << QStringList{"Version of Controller is too old.", ""}
                                        << QStringList{"probekit"};
        QTest::newRow("not available")
            << "v1.21" << Settings{{"probekit available", "no"}} << QStringList{"Available: no", ""}
            << QStringList{"probekit output_6dmt", "probekit max_number_of_tools", "probekit number_of_tools"};
        QTest::newRow("availability fails")
            << "v1.21" << Settings{{"probekit available", "@error"}} << QStringList{"Available: Error -32", ""}
            << QStringList{"probekit output_6dmt", "probekit max_number_of_tools", "probekit number_of_tools"};
        QTest::newRow("1.3: no output format, no tip radius, no radio device")
            << "v1.3" << Settings{}
            << QStringList{"Available: yes"} + counts + without(Tool1, QStringList{"Tip radius [mm]  : 1.5"} + device)
            << QStringList{"probekit output_6dmt", "probekit tip_radius", "probekit device", "oxawpan"};
        QTest::newRow("1.12 as 1.3")
            << "v1.12" << Settings{}
            << QStringList{"Available: yes"} + counts + without(Tool1, QStringList{"Tip radius [mm]  : 1.5"} + device)
            << QStringList{"probekit output_6dmt", "probekit tip_radius", "probekit device", "oxawpan"};
        QTest::newRow("1.13: the tip radius, no radio device")
            << "v1.13" << Settings{}
            << QStringList{"Available: yes", "Use old output format: no"} + counts + without(Tool1, device)
            << QStringList{"probekit device", "oxawpan"};
        QTest::newRow("1.14: three tools of 8, two references of 4")
            << "v1.14" << three << QStringList{"Available: yes", "Use old output format: no"} + threeTools + Tool1
                   + Tool2 + Tool3
            << QStringList{"probekit reference_of_tool b04"};
        QTest::newRow("failed maximums leave the part after the slash empty")
            << "v1.21"
            << three + Settings{{"probekit max_number_of_tools", "@error"}, {"probekit max_number_of_references", "@error"}}
            << QStringList{"Available: yes", "Use old output format: no", "Max number of tools: Error -32",
                           "Number of tools: 3 / ", "Max number of references: Error -32", "Number of references: 2 / ",
                           ""}
                   + Tool1 + Tool2 + Tool3
            << QStringList{};
        QTest::newRow("failed counts: the maximum on its own line, no tools")
            << "v1.21"
            << Settings{{"probekit number_of_tools", "@error"}, {"probekit number_of_references", "@error"}}
            << QStringList{"Available: yes", "Use old output format: no", "Max number of tools: 8",
                           "Number of tools: Error -32", "Max number of references: 4",
                           "Number of references: Error -32", ""}
            << QStringList{"probekit reference_of_tool"};
        QTest::newRow("failed counts and maximums: no value line for the maximums")
            << "v1.21"
            << Settings{{"probekit number_of_tools", "@error"}, {"probekit number_of_references", "@error"},
                        {"probekit max_number_of_tools", "@error"}, {"probekit max_number_of_references", "@error"}}
            << QStringList{"Available: yes", "Use old output format: no", "Max number of tools: Error -32",
                           "Number of tools: Error -32", "Max number of references: Error -32",
                           "Number of references: Error -32", ""}
            << QStringList{"probekit reference_of_tool"};
        QTest::newRow("every tool query fails: the short error labels")
            << "v1.21"
            << Settings{{"probekit output_6dmt", "@error"},
                        {"probekit reference_of_tool b01", "@error"},
                        {"probekit tip_calibrated b01", "@error"},
                        {"probekit tip_residual b01", "@error"},
                        {"probekit tip_radius b01", "@error"},
                        {"probekit device b01", "@error"},
                        {"probekit measurement_duration b01", "@error"},
                        {"probekit measurement_tip_tolerance b01", "@error"},
                        {"probekit measurement_start_simulation b01", "@error"},
                        {"probekit measurement_start_angle b01", "@error"},
                        {"probekit measurement_start_lead_time b01", "@error"}}
            << QStringList{"Available: yes",
                           "Use old output format: Error -32",
                           "Number of tools: 1 / 8",
                           "Number of references: 0 / 4",
                           "",
                           "Vidavododiv Odav 1",
                           "------------------",
                           "Reference of tool: Error -32",
                           "Tip calibrated   : Error -32",
                           "Tip residual: Error -32",
                           "Tip radius: Error -32",
                           "OXA radio device: Error -32",
                           "Measurement duration [s] : Error -32",
                           "Measurement tip tolerance: Error -32",
                           "Measurement start simulation active: Error -32",
                           "Minimal angular variation [deg]: Error -32",
                           "Measurement start lead time: Error -32",
                           ""}
            << QStringList{"oxawpan"};
        QTest::newRow("failed descriptions keep their labels; a long serial stays whole")
            << "v1.21"
            << Settings{{"probekit device b01", "oxawpan 0x1234 0x0002 1234567"},
                        {"oxawpan device_vendor_desc 0x1234", "@error"},
                        {"oxawpan device_model_desc 0x0002", "@error"}}
            << QStringList{"Available: yes", "Use old output format: no"} + counts
                   + replaced(replaced(replaced(replaced(Tool1, device.at(0),
                                                         {"OXA radio device vendor model serial: 0x1234 0x0002 1234567"}),
                                                device.at(1), {"OXA radio device vendor description : Error -32"}),
                                       device.at(2), {"OXA radio device model description  : Error -32"}),
                              device.at(3), {"OXA radio device serial number      : 1234567"})
            << QStringList{};
    }
    void probekitSettings()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeProbekitSettings(); },
                     QStringList{"[Vidavododiv Odav settings]"} + lines, notSent);
    }

    void inertialSettings_data()
    {
        addSectionColumns();
        const QStringList head = {"Frequency [Hz]: 59.94", "Number of dongles: 1", ""};
        const QStringList oneSensor = QStringList{"Number of sensors: 1", ""} + Sensor1;
        const Settings threeSensors = {{"inertial number_of_sensors", "3"}};
        QTest::newRow("1.11 is too old") << "v1.11" << Settings{} << QStringList{"Version of Controller is too old."}
                                         << QStringList{"inertial", "tracking"};
        QTest::newRow("1.12: everything, the tracking frequency too old")
            << "v1.12" << Settings{}
            << head + Dongle1 + oneSensor
                   + QStringList{"Tracking frequency:", "------------------", "Version of Controller is too old.", ""}
            << QStringList{"tracking pulse"};
        QTest::newRow("1.21: three sensors, a sleep time-out of 0.0")
            << "v1.21" << threeSensors
            << head + Dongle1 + QStringList{"Number of sensors: 3", ""} + Sensor1 + Sensor2 + Sensor3 + Frequency
            << QStringList{};
        QTest::newRow("not available")
            << "v1.21" << Settings{{"inertial available", "no"}} << QStringList{"Available: no"}
            << QStringList{"inertial frequency", "inertial number_of_transceivers", "tracking pulse"};
        QTest::newRow("availability fails")
            << "v1.21" << Settings{{"inertial available", "@error"}} << QStringList{"Available: Error -32"}
            << QStringList{"inertial frequency", "tracking pulse"};
        QTest::newRow("frequency fails")
            << "v1.21" << Settings{{"inertial frequency", "@error"}} << QStringList{"Frequency [Hz]: Error -32"}
            << QStringList{"inertial number_of_transceivers", "inertial number_of_sensors", "tracking pulse"};
        QTest::newRow("no dongles: the sensors follow the empty line at once")
            << "v1.21" << Settings{{"inertial number_of_transceivers", "0"}, {"inertial frequency", "60.000"}}
            << QStringList{"Frequency [Hz]: 60", "Number of dongles: 0", ""} + oneSensor + Frequency
            << QStringList{"inertial transceiver"};
        QTest::newRow("dongle count fails: no sensors, no tracking frequency")
            << "v1.21" << Settings{{"inertial number_of_transceivers", "@error"}}
            << QStringList{"Frequency [Hz]: 59.94", "Number of dongles: Error -32"}
            << QStringList{"inertial transceiver", "inertial number_of_sensors", "tracking pulse"};
        QTest::newRow("sensor count fails: no tracking frequency")
            << "v1.21" << Settings{{"inertial number_of_sensors", "@error"}}
            << head + Dongle1 + QStringList{"Number of sensors: Error -32"}
            << QStringList{"inertial sensor", "tracking pulse"};
        QTest::newRow("sensor 2's vendor description fails: its block ends, sensor 3 follows")
            << "v1.21" << threeSensors + Settings{{"inertial sensor_vendor_desc 7", "@error"}}
            << head + Dongle1 + QStringList{"Number of sensors: 3", ""} + Sensor1
                   + QStringList{"Sensor 2:", "--------------", "Vendor ID                : 7",
                                 "Vendor description       : Error -32"}
                   + Sensor3 + Frequency
            << QStringList{"inertial sensor_model_desc 7 6", "inertial sensor_version 7 6 2002"};
        QTest::newRow("a failed identity, a failed model description")
            << "v1.21"
            << threeSensors + Settings{{"inertial sensor d01", "@error"}, {"inertial sensor_model_desc 7 6", "@error"}}
            << head + Dongle1
                   + QStringList{"Number of sensors: 3", "", "Sensor 1:", "--------------",
                                 "Vendor/model/serial      : Error -32", "Sensor 2:", "--------------",
                                 "Vendor                   : Motion Parts (7)", "Model ID                 : 6",
                                 "Model description        : Error -32"}
                   + Sensor3 + Frequency
            << QStringList{"inertial sensor_version 7 6 2002", "inertial sensor_version 9 5 2001"};
        QTest::newRow("a failed item ends the block: dongle version, sensor sleep time-out")
            << "v1.21"
            << Settings{{"inertial transceiver_version 7 3 1001", "@error"},
                        {"inertial sensor_sleep_timeout 9 5 2001", "@error"}}
            << head + Dongle1.mid(0, 5)
                   + QStringList{"Version                  : Error -32", "Number of sensors: 1", ""}
                   + Sensor1.mid(0, 9) + QStringList{"Sleep time out [min]     : Error -32"} + Frequency
            << QStringList{"inertial transceiver_present", "inertial body_of_sensor"};
        QTest::newRow("a failed dongle identity, the last item fails")
            << "v1.21"
            << Settings{{"inertial transceiver d01", "@error"}, {"inertial sensor_output_frequency 9 5 2001", "@error"}}
            << QStringList{"Frequency [Hz]: 59.94", "Number of dongles: 1", "", "Dongle 1:", "--------------",
                           "Vendor/model/serial      : Error -32", "Number of sensors: 1", ""}
                   + Sensor1.mid(0, 15) + QStringList{"Frequency [Hz]           : Error -32"} + Frequency
            << QStringList{"inertial transceiver_vendor_desc"};
    }
    void inertialSettings()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeInertialSettings(); },
                     QStringList{"[Inertial settings]"} + lines + QStringList{""}, notSent);
    }
};

MILVOR2_TEST_MAIN(TestReportTrackingSections)
#include "tst_reporttrackingsections.moc"
