// The report's controller-wide sections: backend modules, controller
// settings, network informations, configuration, cascaded system, camera
// settings, sync card, radio and output settings. Each table row is a
// fixture controller changed where it matters (protocol, replies, failures)
// and the lines it must give, written out by hand.

#include "reportfixture.h"

namespace {

// Gets that were sent and must not have been.
QStringList sentOf(const QStringList &gets, const QStringList &forbidden)
{
    QStringList sent;
    for (const QString &get : forbidden)
        if (gets.contains(get))
            sent << get;
    return sent;
}

// list with the line from replaced by the lines to (none: removed).
QStringList replaced(QStringList list, const QString &from, const QStringList &to)
{
    const int at = list.indexOf(from);
    if (at < 0)
        qFatal("no line %s", qPrintable(from));
    list.removeAt(at);
    for (int i = 0; i < to.size(); ++i)
        list.insert(at + i, to.at(i));
    return list;
}

// The lines of list up to and including last.
QStringList upTo(const QStringList &list, const QString &last)
{
    const int at = list.indexOf(last);
    if (at < 0)
        qFatal("no line %s", qPrintable(last));
    return list.mid(0, at + 1);
}

// Camera 1 of the fixture at 1.21, closing empty line included.
const QStringList Camera1 = {
    "Camera c01:",
    "-----------",
    "Model  : \"ARC-6\" (arc6)",
    "Serial : 30411",
    "Version: 3.2.1",
    "Focal length: 3.5 [mm]",
    "Flash intensity: 6 / 16",
    "Modulated flash: on",
    "Max sync-frequency: 500",
    "Temperature measurement: yes",
    "Automatic warming: on",
    "Available marker measurement modes: accurate fast ",
    "Active marker measurement mode: accurate",
    "Max marker number: 400",
    "Marker size (min / max): 3 / 20",
    "Chip size (horizontal / vertical): 1280 / 1024",
    "Maximum diameter of marker according to chip [%]: 1.7",
    "Minimum diameter of marker [pixel]: 3",
    "Dynamic reflex suppression: on",
    "Static reflex suppression: on",
    "Static reflex suppression number of areas: 2",
    "Area ID |        min x |        max x |        min y |        max y",
    "--------|--------------|--------------|--------------|--------------",
    "      1 |           10 |          200 |           30 |          400",
    "      2 |          600 |          800 |           20 |           90",
    "Mode: Tracking",
    "Display upside-down: no",
    "Has sync group: yes",
    "Sync group: 1",
    "Display intensity is supported: yes",
    "Display intensity: 5",
    "Display mode: Markers only (markers)",
    "Camera connected to Cascaded System: master",
    "",
};

bool protocolAtLeast(const ReportFixture &f, int major, int minor)
{
    return f.versions.protocolVersion >= VersionTriple(major, minor, -1);
}

// A section against a fixture controller; a "@silent" value gets a short
// time-out.
template <typename F>
QStringList writeSection(ReportFixture &f, const Settings &settings, F write)
{
    apply(*f.sim, settings);
    if (!f.start())
        return {"no start"};
    for (const auto &s : settings)
        if (s.second == "@silent")
            f.io->setDefaultTimeoutUs(50000);
    return f.section(write);
}

const QStringList TimeGroup = {"Time:", "-----", "UTC date   : 2018 07 24 [YYYY MM DD]",
                               "UTC time   :   12 25 52 [hh mm ss]", "NTP server : ntp.lab.local"};
const QStringList NtpOk = {"NTP active : yes", "Reachability        [% ]: 100", "Estimated precision [ms]: 0.5",
                           "Jitter              [ms]: 0.2"};

}

Q_DECLARE_METATYPE(QList<LocalInterface>)

class TestReportControllerSections : public QObject
{
    Q_OBJECT

private slots:
    void backendModules_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sorted, versions in one column, quotes removed")
            << Settings{} << QStringList{"camera   1.4.0", "oxawpan  0.9.2", "tracking 2.14.1"};
        QTest::newRow("camera before tracking, both at column 10")
            << Settings{{"system number_of_single_versions", "2"}, {"system single_version t01", "tracking 2.1.0"},
                        {"system single_version t02", "camera 1.4"}}
            << QStringList{"camera   1.4", "tracking 2.1.0"};
        QTest::newRow("a failed module sorts as its error text")
            << Settings{{"system single_version t03", "@error"}}
            << QStringList{"Get      single version 3: Error -32", "camera   1.4.0", "tracking 2.14.1"};
        QTest::newRow("a module without version, two blanks")
            << Settings{{"system number_of_single_versions", "2"}, {"system single_version t01", "x"},
                        {"system single_version t02", "abc  1 2"}}
            << QStringList{"abc  1 2", "x   "};
        QTest::newRow("count fails") << Settings{{"system number_of_single_versions", "@error"}}
                                     << QStringList{"Number of single versions: Error -32"};
    }
    void backendModules()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f;
        apply(*f.sim, settings);
        QVERIFY(f.start());
        COMPARE_LINES(f.section([](ExportConfiguration &r) { r.writeBackendModules(); }),
                      QStringList{"[Backend modules (loaded)]"} + lines + QStringList{""});
    }

    void controllerSettings_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");   // between the title and the final empty line
        QTest::addColumn<QStringList>("notSent");
        const QStringList general = {"General:", "--------", "Hostname   : tracker-report", "Domain     : lab.local"};
        const QString noTemperature = "CPU temperature: Not available. Version of Controller is too old";
        QTest::newRow("0.9 is too old") << "v0.9" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"system hostname"};
        QTest::newRow("0.12: no network lines, time too old")
            << "v0.12" << Settings{}
            << general + QStringList{noTemperature, "", "Time:", "-----", "Version of Controller is too old."}
            << QStringList{"system net", "system nameserver", "system temperature_cpu", "system date"};
        QTest::newRow("dhcp")
            << "v1.21" << Settings{}
            << general + QStringList{"DHCP client: yes", "Nameserver : 192.168.10.1", noTemperature, ""} + TimeGroup
                   + NtpOk
            << QStringList{"system temperature_cpu"};
        QTest::newRow("a fixed address, four words")
            << "v1.21" << Settings{{"system net", "static 192.168.0.10 255.255.255.0 192.168.0.1"}}
            << general
                   + QStringList{"DHCP client: no", "IP address : 192.168.0.10", "Subnet mask: 255.255.255.0",
                                 "Gateway    : 192.168.0.1", "Nameserver : 192.168.10.1", noTemperature, ""}
                   + TimeGroup + NtpOk
            << QStringList{};
        QTest::newRow("net none, NTP okay counts as ok")
            << "v1.21" << Settings{{"system net", "none"}, {"system ntp_status", "okay 90 1.5"}}
            << general + QStringList{"DHCP client: no", "Nameserver : 192.168.10.1", noTemperature, ""} + TimeGroup
                   + QStringList{"NTP active : yes", "Reachability        [% ]: 90", "Estimated precision [ms]: 1.5",
                                 "Jitter              [ms]: "}
            << QStringList{};
        QTest::newRow("a short net reply, NTP sync lost, NTP none")
            << "v1.21" << Settings{{"system net", "static 10.0.0.2"}, {"system ntp_status", "sync lost"}}
            << general
                   + QStringList{"DHCP client: no", "IP address : 10.0.0.2", "Subnet mask: ", "Gateway    : ",
                                 "Nameserver : 192.168.10.1", noTemperature, ""}
                   + TimeGroup + QStringList{"NTP active: sync lost"}
            << QStringList{};
        QTest::newRow("1.22 with three temperatures, NTP none")
            << "v1.22" << Settings{{"system ntp_status", "none"}}
            << general
                   + QStringList{"DHCP client: yes", "Nameserver : 192.168.10.1", "CPU temperature: 45 current",
                                 "                 60 maximum since last boot up", "                 90 critical", ""}
                   + TimeGroup + QStringList{"NTP active : none"}
            << QStringList{};
        QTest::newRow("every query fails")
            << "v1.22"
            << Settings{{"system hostname", "@error"}, {"system domainname", "@error"}, {"system net", "@error"},
                        {"system nameserver", "@error"}, {"system temperature_cpu", "@error"},
                        {"system date", "@error"}, {"system time", "@error"}, {"system ntp_server", "@error"},
                        {"system ntp_status", "@error"}}
            << QStringList{"General:", "--------", "Hostname   : Error -32", "Domain     : Error -32",
                           "DHCP client: Error -32", "Nameserver : Error -32", "CPU temperature: Error: -32", "",
                           "Time:", "-----", "UTC date   : Error -32", "UTC time   : Error -32",
                           "NTP server : Error -32", "NTP active : Error -32"}
            << QStringList{};
    }
    void controllerSettings()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        ReportFixture f("full", protocol);
        QVERIFY(f.start());
        // After the start: the simulator puts its own address into "system net".
        apply(*f.sim, settings);
        COMPARE_LINES(f.section([](ExportConfiguration &r) { r.writeControllerSettings(); }),
                      QStringList{"[Controller settings]"} + lines + QStringList{""});
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    void networkInformations_data()
    {
        QTest::addColumn<QList<LocalInterface>>("interfaces");
        QTest::addColumn<QStringList>("lines");   // after the two name lines and their empty line
        const auto entry = [](const QString &address, const QString &mask, LocalAddressEntry::Protocol protocol) {
            return LocalAddressEntry{address, mask, protocol};
        };
        LocalInterface invalid;
        invalid.name = "tun0";
        invalid.valid = false;
        invalid.entries << entry("10.8.0.1", "255.255.255.0", LocalAddressEntry::IPv4);
        LocalInterface eth;
        eth.name = "eth0";
        eth.entries << entry("10.0.0.1", "255.0.0.0", LocalAddressEntry::IPv4);
        LocalInterface odd;
        odd.name = "Wireless network";
        odd.entries << entry("  ", "255.255.0.0", LocalAddressEntry::IPv4)
                    << entry(" fe80::a00:27ff:fe4e:66a1%wlan0 ", "", LocalAddressEntry::IPv6)
                    << entry("0123456789012345678901234567890123456789012345", "", LocalAddressEntry::Other);
        LocalInterface bare;
        bare.name = "bare";

        QTest::newRow("no interface") << QList<LocalInterface>{} << QStringList{""};
        QTest::newRow("an invalid interface: two lines, the next follows")
            << QList<LocalInterface>{invalid, eth}
            << QStringList{"tun0", "    Network interface: not valid", "eth0",
                           "    IPv4 address: " + QString(37, '.') + "10.0.0.1",
                           "    Subnet mask : " + QString(36, '.') + "255.0.0.0", "", ""};
        QTest::newRow("empty address, trimmed IPv6, a long one in full, no entries")
            << QList<LocalInterface>{odd, bare}
            << QStringList{"Wireless network",
                           "    IPv6 address: " + QString(15, '.') + "fe80::a00:27ff:fe4e:66a1%wlan0",
                           "    IPv4 address: 0123456789012345678901234567890123456789012345", "", "bare", "", ""};
    }
    void networkInformations()
    {
        QFETCH(QList<LocalInterface>, interfaces);
        QFETCH(QStringList, lines);
        ReportFixture f;
        QVERIFY(f.start());
        f.network.interfaces = interfaces;
        COMPARE_LINES(f.section([](ExportConfiguration &r) { r.writeNetworkInformations(); }),
                      QStringList({"[Network informations]", "Local domainname: lab.local",
                                   "Local hostname: operator-pc", ""})
                          + lines);
        QVERIFY(f.sim->commands().isEmpty());
    }

    // The machine's own interfaces, read through Qt: loopback is there.
    void networkInformationsOfThisComputer()
    {
        const LocalNetwork network = readLocalNetwork();
        QVERIFY(!network.hostName.isEmpty());
        bool loopback = false;
        for (const LocalInterface &i : network.interfaces)
            for (const LocalAddressEntry &e : i.entries)
                loopback = loopback || (e.address == "127.0.0.1" && e.protocol == LocalAddressEntry::IPv4);
        QVERIFY(loopback);
    }

    void configuration_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        const QStringList head = {"Description                   | Owner               | Locked",
                                  "------------------------------|---------------------|--------"};
        const QStringList rows = {"\"Standard\"                    | \"OXA\"               | no        ",
                                  "\"Lab setup\"                   | \"jl\"                | yes       ",
                                  "\"Demo hall\"                   | \"mk\"                | no        "};
        const QStringList active = {"", "Active configuration:", "Configuration description  : \"Standard\"",
                                    "Configuration owner        : \"OXA\""};
        const QStringList states = {"Configuration has password : no", "Configuration is changeable: yes"};
        QTest::newRow("1.9") << "v1.9" << Settings{}
                             << QStringList{"number of configurations: 3"} + head + rows + active + states;
        QTest::newRow("1.8 ends after the owner")
            << "v1.8" << Settings{} << QStringList{"number of configurations: 3"} + head + rows + active;
        QTest::newRow("owner and states fail")
            << "v1.21"
            << Settings{{"config owner", "@error"}, {"config has_password", "@error"}, {"config is_changeable", "@error"}}
            << QStringList{"number of configurations: 3"} + head + rows
                   + QStringList{"", "Active configuration:", "Configuration description  : \"Standard\"",
                                 "Configuration owner        : unknown", "Configuration has password : unknown",
                                 "Configuration is changeable: unknown"};
        QTest::newRow("35 characters widen a row by 5, a failed owner leaves one out")
            << "v1.21"
            << Settings{{"config desc_of_config standard", "12345678901234567890123456789012345"},
                        {"config owner_of_config config201801011200000", "@error"}}
            << QStringList{"number of configurations: 2"} + head
                   + QStringList{"12345678901234567890123456789012345| \"OXA\"               | no        ", rows.at(2)}
                   + active + states;
    }
    void configuration()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f("full", protocol);
        apply(*f.sim, settings);
        QVERIFY(f.start());
        COMPARE_LINES(f.section([](ExportConfiguration &r) { r.writeConfiguration(); }),
                      QStringList{"[Configuration]"} + lines + QStringList{""});
        // The active configuration is asked before the first line.
        QCOMPARE(f.gets().mid(0, 2), QStringList({"config owner", "config desc"}));
    }

    void cascade_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        const QStringList own = {"MOX can be slave: yes", "MOX is slave    : no", "External proxy server port   : 50106",
                                 "Wake on LAN active for slaves: no", "Look for slaves in the LAN   : yes"};
        const QStringList slave1 = {"", "Slave 1:", "--------", "IP address      : 192.168.10.21",
                                    "Available       : yes", "Hostname        : tracker-slave",
                                    "Serial number   : 10433", "Milvor2 Backend : v2.14.1", "Domainname      : lab.local",
                                    "Network settings: dhcp"};
        QTest::newRow("1.6 is too old") << "v1.6" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"system can_slave"};
        QTest::newRow("one slave") << "v1.7" << Settings{} << own + QStringList{"Number of connected slaves   : 1"} + slave1
                                   << QStringList{};
        QTest::newRow("no slaves")
            << "v1.21" << Settings{{"cascade number_of_connected_slaves", "0"}}
            << own + QStringList{"Number of connected slaves   : 0"} << QStringList{"cascade connected_slave d01"};
        QTest::newRow("count no number")
            << "v1.21" << Settings{{"cascade number_of_connected_slaves", "two"}}
            << own + QStringList{"Number of connected slaves   : two"} << QStringList{"cascade connected_slave d01"};
        QTest::newRow("own lines fail in place")
            << "v1.21"
            << Settings{{"system can_slave", "@error"}, {"system slave_port", "@error"},
                        {"cascade number_of_connected_slaves", "@error"}}
            << QStringList{"MOX can be slave: Error -32", own.at(1), "External proxy server port   : Error -32",
                           own.at(3), own.at(4), "Number of connected slaves   : Error -32"}
            << QStringList{"cascade connected_slave d01"};
        QTest::newRow("slave 2 not available, slave 3 follows, a controller and an address query fail")
            << "v1.21"
            << Settings{{"cascade number_of_connected_slaves", "5"},
                        {"cascade connected_slave d02", "10.0.0.2"},
                        {"cascade connected_slave_available 10.0.0.2", "no"},
                        {"cascade connected_slave d03", "10.0.0.3"},
                        {"cascade connected_slave_available 10.0.0.3", "yes"},
                        {"cascade connected_slave_controller 10.0.0.3", "slave3"},
                        {"system version_slave 10.0.0.3", "@error"},
                        {"system domainname_slave 10.0.0.3", "lab"},
                        {"system net_slave 10.0.0.3", "@error"},
                        {"cascade connected_slave d04", "10.0.0.4"},
                        {"cascade connected_slave_available 10.0.0.4", "yes"},
                        {"cascade connected_slave_controller 10.0.0.4", "@error"},
                        {"system version_slave 10.0.0.4", "v2.14.0"},
                        {"system domainname_slave 10.0.0.4", "lab"},
                        {"system net_slave 10.0.0.4", "none"},
                        {"cascade connected_slave d05", "@error"}}
            << own + QStringList{"Number of connected slaves   : 5"} + slave1
                   + QStringList{"", "Slave 2:", "--------", "IP address      : 10.0.0.2", "Available       : no",
                                 "", "Slave 3:", "--------", "IP address      : 10.0.0.3", "Available       : yes",
                                 "Hostname        : slave3", "Serial number   : ", "Milvor2 Backend : Error -32",
                                 "Domainname      : lab", "Network settings: Error -32",
                                 "", "Slave 4:", "--------", "IP address      : 10.0.0.4", "Available       : yes",
                                 "Hostname        : Error -32", "Serial number   : Error -32",
                                 "Milvor2 Backend : v2.14.0", "Domainname      : lab", "Network settings: none",
                                 "", "Slave 5:", "--------", "IP address      : Error -32"}
            << QStringList{"cascade connected_slave_controller 10.0.0.2", "system version_slave 10.0.0.2"};
    }
    void cascade()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        ReportFixture f("full", protocol);
        apply(*f.sim, settings);
        QVERIFY(f.start());
        COMPARE_LINES(f.section([](ExportConfiguration &r) { r.writeCascadeSettings(); }),
                      QStringList{"[Cascaded System]"} + lines + QStringList{""});
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    void cameraSection_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("0.8 is too old") << "v0.8" << Settings{} << QStringList{"Version of Controller is too old."};
        QTest::newRow("no camera") << "v1.21" << Settings{{"camera number_of_cameras", "0"}}
                                   << QStringList{"Number of cameras   : 0", "Reflex scan duration: 10", ""};
        QTest::newRow("no camera, 0.10 without scan duration")
            << "v0.10" << Settings{{"camera number_of_cameras", "0"}} << QStringList{"Number of cameras   : 0", ""};
        QTest::newRow("count without reply") << "v1.21" << Settings{{"camera number_of_cameras", "@silent"}}
                                             << QStringList{"Number of cameras   : Error -111"};
        QTest::newRow("one camera, scan duration fails")
            << "v1.21" << Settings{{"camera number_of_cameras", "1"}, {"camera scan_duration", "@error"}}
            << QStringList{"Number of cameras   : 1", "Reflex scan duration: Error -32", ""} + Camera1;
    }
    void cameraSection()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f("full", protocol);
        COMPARE_LINES(writeSection(f, settings, [](ExportConfiguration &r) { r.writeCameraSettings(); }),
                      QStringList{"[Camera settings]"} + lines + QStringList{""});
        if (lines.size() == 1)
            QVERIFY(!f.gets().contains("camera scan_duration"));
    }

    // Camera 1's block, the only camera.
    void cameraBlock_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("block");
        QTest::addColumn<QStringList>("notSent");
        QTest::newRow("everything at 1.21") << "v1.21" << Settings{} << Camera1 << QStringList{};
        QStringList old = Camera1;
        for (const char *line : {"Automatic warming: on", "Mode: Tracking", "Has sync group: yes", "Sync group: 1",
                                 "Display intensity is supported: yes", "Display intensity: 5",
                                 "Display mode: Markers only (markers)", "Camera connected to Cascaded System: master"})
            old.removeOne(line);
        old = replaced(old, "Static reflex suppression number of areas: 2", {});
        QTest::newRow("0.10: no warming, areas, mode, sync group, display or cascade")
            << "v0.10" << Settings{} << upTo(old, "Static reflex suppression: on") + QStringList{"Display upside-down: no", ""}
            << QStringList{"camera has_automatic_warming c01", "camera number_of_areas c01", "camera mode c01",
                           "camera has_sync_group c01", "camera has_display_intensity c01", "cascade available"};
        QTest::newRow("1.14: no mode and display rows")
            << "v1.14" << Settings{}
            << replaced(replaced(replaced(replaced(Camera1, "Mode: Tracking", {}), "Display intensity is supported: yes", {}),
                                 "Display intensity: 5", {}),
                        "Display mode: Markers only (markers)", {})
            << QStringList{"camera mode c01", "camera display_setting c01"};
        QTest::newRow("\"yes \" is not yes, no marker mode, no sync group")
            << "v1.21"
            << Settings{{"camera has_modulated_flash c01", "yes "}, {"camera has_marker_mode_accurate c01", "no"},
                        {"camera has_marker_mode_fast c01", "Yes"}, {"camera has_sync_group c01", "no"}}
            << replaced(replaced(replaced(Camera1, "Modulated flash: on", {"Modulated flash: not supported"}),
                                 "Available marker measurement modes: accurate fast ",
                                 {"Available marker measurement modes: none"}),
                        "Has sync group: yes", {"Has sync group: no"})
                   .filter(QRegularExpression("^(?!Sync group)"))
            << QStringList{"camera sync_group c01"};
        QTest::newRow("a chip size that is no number ends the block")
            << "v1.21" << Settings{{"camera sensor_pixel_horizontal c01", "n/a"}}
            << replaced(upTo(Camera1, "Chip size (horizontal / vertical): 1280 / 1024"),
                        "Chip size (horizontal / vertical): 1280 / 1024", {"Chip size (horizontal / vertical): n/a / 1024"})
            << QStringList{"camera has_dynamic_reflex_skip c01"};
        QTest::newRow("chip sizes 1 and 0 end the block")
            << "v1.21" << Settings{{"camera sensor_pixel_horizontal c01", "1"}, {"camera sensor_pixel_vertical c01", "0"}}
            << replaced(upTo(Camera1, "Chip size (horizontal / vertical): 1280 / 1024"),
                        "Chip size (horizontal / vertical): 1280 / 1024", {"Chip size (horizontal / vertical): 1 / 0"})
            << QStringList{"camera has_dynamic_reflex_skip c01"};
        QTest::newRow("chips 640 x 480, marker size no number")
            << "v1.21"
            << Settings{{"camera sensor_pixel_horizontal c01", "640"}, {"camera sensor_pixel_vertical c01", "481"},
                        {"camera marker_max_size c01", "big"}}
            << replaced(replaced(replaced(Camera1, "Chip size (horizontal / vertical): 1280 / 1024",
                                          {"Chip size (horizontal / vertical): 640 / 481"}),
                                 "Maximum diameter of marker according to chip [%]: 1.7",
                                 {"Maximum diameter of marker according to chip [%]: 0.0"}),
                        "Marker size (min / max): 3 / 20", {"Marker size (min / max): 3 / big"})
            << QStringList{};
        QTest::newRow("areas abc: no table")
            << "v1.21" << Settings{{"camera number_of_areas c01", "abc"}}
            << replaced(replaced(replaced(Camera1, "Static reflex suppression number of areas: 2",
                                          {"Static reflex suppression number of areas: abc"}),
                                 Camera1.at(21), {}),
                        Camera1.at(22), {})
                   .filter(QRegularExpression("^(?!      [12] \\|)"))
            << QStringList{"camera area c01 t01"};
        QTest::newRow("an area fails, the next follows")
            << "v1.21" << Settings{{"camera area c01 t01", "@error"}}
            << replaced(Camera1, Camera1.at(23), {"Camera area: Error -32"}) << QStringList{};
        QTest::newRow("modulated flash availability fails: the block ends")
            << "v1.21" << Settings{{"camera has_modulated_flash c01", "@error"}}
            << upTo(Camera1, "Flash intensity: 6 / 16") + QStringList{"Modulated flash available: Error -32"}
            << QStringList{"camera modulated_flash c01"};
        QTest::newRow("mode fails: the block ends")
            << "v1.21" << Settings{{"camera mode c01", "@error"}}
            << upTo(Camera1, Camera1.at(24)) + QStringList{"Camera mode: Error -32"}
            << QStringList{"camera display_upside_down c01"};
        QTest::newRow("display intensity support fails: the block ends")
            << "v1.21" << Settings{{"camera has_display_intensity c01", "@error"}}
            << upTo(Camera1, "Sync group: 1") + QStringList{"Display intensity exits: Error -32"}
            << QStringList{"camera display_setting c01"};
        QTest::newRow("on a slave")
            << "v1.21" << Settings{{"camera cascade_slave c01", "192.168.10.21"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: slave (tracker-slave 192.168.10.21)"})
            << QStringList{};
        QTest::newRow("the slave's host name fails")
            << "v1.21" << Settings{{"camera cascade_slave c01", "192.168.10.21"}, {"system hostname_slave 192.168.10.21", "@error"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: Error -32"})
            << QStringList{};
        QTest::newRow("the camera's slave fails, the block is complete")
            << "v1.21" << Settings{{"camera cascade_slave c01", "@error"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: Error -32"})
            << QStringList{"system hostname_slave"};
        QTest::newRow("no cascade: no line, the block is complete")
            << "v1.21" << Settings{{"cascade available", "no"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master", {})
            << QStringList{"cascade number_of_connected_slaves", "camera cascade_slave c01"};
        QTest::newRow("cascade availability fails: the block ends")
            << "v1.21" << Settings{{"cascade available", "@error"}}
            << replaced(upTo(Camera1, "Camera connected to Cascaded System: master"),
                        "Camera connected to Cascaded System: master", {"Cascaded System available: Error -32"})
            << QStringList{"cascade number_of_connected_slaves"};
        QTest::newRow("no slaves connected")
            << "v1.21" << Settings{{"cascade number_of_connected_slaves", "0"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master", {})
            << QStringList{"camera cascade_slave c01"};
    }
    void cameraBlock()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, block);
        QFETCH(QStringList, notSent);
        ReportFixture f("full", protocol);
        const QStringList lines = writeSection(f, Settings{{"camera number_of_cameras", "1"}} + settings,
                                               [](ExportConfiguration &r) { r.writeCameraSettings(); });
        const int head = protocolAtLeast(f, 0, 11) ? 4 : 3;
        COMPARE_LINES(lines.mid(head), block + QStringList{""});
        QStringList gets = f.gets();
        for (const QString &get : notSent)
            QVERIFY2(gets.filter(QRegularExpression("^" + QRegularExpression::escape(get) + "( |$)")).isEmpty(),
                     qPrintable(get));
    }

    // A camera whose identity fails is followed at once by the next one;
    // cameras from 10 on are named with their two digits.
    void cameraBlocksFollowEachOther()
    {
        ReportFixture f;
        const QStringList lines = writeSection(
            f, {{"camera number_of_cameras", "10"}, {"camera camera c02", "@error"}, {"camera camera c03", "@error"}},
            [](ExportConfiguration &r) { r.writeCameraSettings(); });
        const int second = lines.indexOf("Camera c02:");
        QVERIFY(second > 0);
        QCOMPARE(lines.mid(second - 1, 7),
                 QStringList({"", "Camera c02:", "-----------", "Model ID: Error -32", "Camera c03:", "-----------",
                              "Model ID: Error -32"}));
        QCOMPARE(lines.mid(lines.size() - 4),
                 QStringList({"Camera c10:", "-----------", "Model ID: Error -32", ""}));
        QVERIFY(f.gets().contains("camera camera c10"));
        // Camera 4's block is complete and the one after it fails.
        QCOMPARE(lines.mid(lines.indexOf("Camera c05:") - 2, 2),
                 QStringList({"Camera connected to Cascaded System: slave (tracker-slave 192.168.10.21)", ""}));
    }
};

MILVOR2_TEST_MAIN(TestReportControllerSections)
#include "tst_reportcontrollersections.moc"
