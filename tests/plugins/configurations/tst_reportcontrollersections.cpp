// The report's controller-wide sections: backend modules, controller
// settings, network informations, configuration, cascaded system, camera
// settings, sync card, radio and output settings. Each table row is a
// fixture controller changed where it matters (protocol, replies, failures)
// and the lines it must give, written out by hand.

#include "reportfixture.h"

namespace {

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

// The sync card section of the fixture at 1.21, between its title and its
// final empty line.
const QStringList PulseboxCards = {"Sync-card available : yes", "Number of sync-cards: 1", "", "Sync-card 1:",
                                   "------------", "Model ID: pb2", "Serial  : 2201", "Model   : Pulsebox 2", "",
                                   "Has input frequency: yes", "Sync signal (none/video/TTL): video", "Active mode: ",
                                   "Input frequency : 50.00", "Output frequency: 60.00"};
// The mode list opens and closes with an empty line, so it sits between the card lines and the
// card's source blocks. Mode 2 is "none" and is written without a description query: the 1.21 row
// lists "pulsebox mode_desc none" among the queries never sent.
const QStringList PulseboxModes = {"", "Number of modes   : 2", "Mode description 1: 50 Hz video",
                                   "Mode description 2: none", ""};
// Rows below cut this list by index: 0 to 19 run up to the ttlboth heading and its rule, 14 to 21
// are the ttlinv and ttlboth blocks, 22 is the maximum output delay, and 28 to 34 run from the
// empty line before the channel heading to the table's rule. The delay column is right-aligned in
// 12 characters, so "0.5" follows nine blanks.
const QStringList PulseboxCard1 = {
    "Pulsebox d01 source 'internal':", "-------------------------------", "Has source          : yes", "",
    "Pulsebox d01 source 'video':", "-------------------------------", "Has source          : yes",
    "Max external divisor: 4", "",
    "Pulsebox d01 source 'ttl':", "-------------------------------", "Has source          : yes",
    "Max external divisor: 8", "",
    "Pulsebox d01 source 'ttlinv':", "-------------------------------", "Has source          : no", "",
    "Pulsebox d01 source 'ttlboth':", "-------------------------------", "Has source          : no", "",
    "Pulsebox d01 max output delay: 20.0", "",
    "Direct settings:", "----------------", "Pulsebox d01 source            : internal",
    "Pulsebox d01 internal frequency: 60.00", "",
    "Channels of pulsebox d01:", "-------------------------", "Number: 3", "",
    "Channel | Delay [ms] | Active during idle", "--------|------------|-------------------",
    "1       |         0.5|yes", "2       |       12.25|no", "3       |         100|yes"};

// The radio section of the fixture, between its title and its final empty
// line.
const QStringList Radio = {"Available: yes", "Channel  : 15", "PAN-ID   : 0x4f2a",
                           "Number of transceivers: 1", "",
                           "Transceiver 1:", "--------------", "Vendor : 3 (OXA)", "Model  : 7 (Radio stick)",
                           "Serial : 00042", "Version: 1.2.0", "Present: yes", "",
                           "Number of devices: 2", "",
                           "Device 1:", "---------", "Vendor : 3 (OXA)", "Model  : 12 (Hovrik)", "Serial : 04711",
                           "Version: 2.0.1", "Free   : no", "Present: yes", "",
                           "Device 2:", "---------", "Vendor : 3 (OXA)", "Model  : 14 (Glove)", "Serial : 12345",
                           "Version: 1.1.0", "Free   : yes", "Present: no", ""};

// One channel block of the output section with the fixture's types.
QStringList outputChannel(int channel, const QStringList &destination, const QString &divisor,
                          const QStringList &rows)
{
    // Channels 1 and 2 are the fixture's active ones, 3 to 5 are inactive. An empty divisor drops
    // the divisor line, as the 1.3 and 1.4 rows expect. The type count stays 4 while every caller
    // passes three rows; the 1.21 row lists the 2dmon type's queries among those never sent.
    return QStringList{QStringLiteral("Channel %1:").arg(channel), "----------",
                       channel <= 2 ? "Output net active: yes" : "Output net active: no"}
           + destination + (divisor.isEmpty() ? QStringList{} : QStringList{"Send data divisor: " + divisor})
           + QStringList{"Number of types:   4", "",
                         "Type           | Description                                       | Available  | Active ",
                         "---------------|---------------------------------------------------|------------|--------"}
           + rows + QStringList{""};
}

// Each row ends at the separator before the Active column and the caller appends "yes" or "no".
// The type name fills 15 columns, the description 50 and the availability 11.
const QString Row6d = "6d             | 6DOF data of the standard bodies                  | yes        | ";
const QString Row3d = "3d             | 3DOF markers                                      | yes        | ";
// The timestamp type is not available, so its Active column stays empty; the 1.21 output row also
// expects its active query never to be sent.
const QString RowTs = "ts             | timestamp                                         | no         | ";

// The fixture's date and time come out with their format in brackets; the time's fields are
// right-aligned, which is why three blanks come before 12.
const QStringList TimeGroup = {"Time:", "-----", "UTC date   : 2018 07 24 [YYYY MM DD]",
                               "UTC time   :   12 25 52 [hh mm ss]", "NTP server : ntp.lab.local"};
// The fixture's default NTP status gives these four lines. The row with "okay 90 1.5" shows that
// the numbers after the first word fill reachability, precision and jitter in that order, and that
// a missing jitter leaves its value empty.
const QStringList NtpOk = {"NTP active : yes", "Reachability        [% ]: 100", "Estimated precision [ms]: 0.5",
                           "Jitter              [ms]: 0.2"};

}

// QTest::addColumn needs a registered meta type, so the interface list can be a data column only
// with this declaration.
Q_DECLARE_METATYPE(QList<LocalInterface>)

class TestReportControllerSections : public QObject
{
    Q_OBJECT

private slots:
    // Module names are padded to one width so that the versions line up: "tracking" has eight
    // letters, so "camera" gets three blanks and both versions start in column 10. An entry with
    // an error is sorted by its error text, and here "Get single version 3" lands before the
    // lower-case names. Setting t03 to an error drops the oxawpan line, so that is the fixture's
    // third module.
    void backendModules_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("sorted, versions in one column, quotes removed")
            << Settings{} << QStringList{"camera   1.4.0", "oxawpan  0.9.2", "tracking 2.14.1"};
        // Two modules given in reverse order still come out sorted, and the short version "1.4" is
        // printed exactly as replied.
        QTest::newRow("camera before tracking, both at column 10")
            << Settings{{"system number_of_single_versions", "2"}, {"system single_version t01", "tracking 2.1.0"},
                        {"system single_version t02", "camera 1.4"}}
            << QStringList{"camera   1.4", "tracking 2.1.0"};
        QTest::newRow("a failed module sorts as its error text")
            << Settings{{"system single_version t03", "@error"}}
            << QStringList{"Get      single version 3: Error -32", "camera   1.4.0", "tracking 2.14.1"};
        // "abc  1 2" comes out unchanged, while "x" is padded with three blanks to the width of
        // "abc" plus one, with nothing after the padding.
        QTest::newRow("a module without version, two blanks")
            << Settings{{"system number_of_single_versions", "2"}, {"system single_version t01", "x"},
                        {"system single_version t02", "abc  1 2"}}
            << QStringList{"abc  1 2", "x   "};
        // When the count fails, its error line is the only line and no module is asked.
        QTest::newRow("count fails") << Settings{{"system number_of_single_versions", "@error"}}
                                     << QStringList{"Number of single versions: Error -32"};
    }
    // The expected text is the section title, the row's lines and one closing empty line.
    void backendModules()
    {
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        checkSection("v1.21", settings, [](ExportConfiguration &r) { r.writeBackendModules(); },
                     QStringList{"[Backend modules (loaded)]"} + lines + QStringList{""});
    }

    // The notSent column names queries that must not reach the simulator in that row. Each row
    // therefore checks both the output and which questions an older protocol or a failure skips.
    void controllerSettings_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");   // between the title and the final empty line
        QTest::addColumn<QStringList>("notSent");
        // These are the fixture's host and domain; every row from 0.12 on starts with these four
        // lines.
        const QStringList general = {"General:", "--------", "Hostname   : tracker-report", "Domain     : lab.local"};
        // Below 1.22 the CPU temperature line says the controller is too old, and the section goes
        // on after it.
        const QString noTemperature = "CPU temperature: Not available. Version of Controller is too old";
        // At 0.9 the whole section is a single line and not even the host name is asked.
        QTest::newRow("0.9 is too old") << "v0.9" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"system hostname"};
        // At 0.12 the network and name server lines are left out. The time group has only its
        // heading and the too-old line, and none of the listed queries are sent.
        QTest::newRow("0.12: no network lines, time too old")
            << "v0.12" << Settings{}
            << general + QStringList{noTemperature, "", "Time:", "-----", "Version of Controller is too old."}
            << QStringList{"system net", "system nameserver", "system temperature_cpu", "system date"};
        QTest::newRow("dhcp")
            << "v1.21" << Settings{}
            << general + QStringList{"DHCP client: yes", "Nameserver : 192.168.10.1", noTemperature, ""} + TimeGroup
                   + NtpOk
            << QStringList{"system temperature_cpu"};
        // A static reply of four words gives the address, mask and gateway from words 2 to 4, and
        // the name server follows them.
        QTest::newRow("a fixed address, four words")
            << "v1.21" << Settings{{"system net", "static 192.168.0.10 255.255.255.0 192.168.0.1"}}
            << general
                   + QStringList{"DHCP client: no", "IP address : 192.168.0.10", "Subnet mask: 255.255.255.0",
                                 "Gateway    : 192.168.0.1", "Nameserver : 192.168.10.1", noTemperature, ""}
                   + TimeGroup + NtpOk
            << QStringList{};
        // "none" is shown as no DHCP client but writes no address lines. An NTP reply "okay 90
        // 1.5" is shown as active with 90 and 1.5, and with no third number the jitter stays
        // empty.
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
        // From 1.22 the temperature reply gives three values on three lines; the later two are
        // indented so that their values line up under the first. The status "none" gives a single
        // NTP line.
        QTest::newRow("1.22 with three temperatures, NTP none")
            << "v1.22" << Settings{{"system ntp_status", "none"}}
            << general
                   + QStringList{"DHCP client: yes", "Nameserver : 192.168.10.1", "CPU temperature: 45 current",
                                 "                 60 maximum since last boot up", "                 90 critical", ""}
                   + TimeGroup + QStringList{"NTP active : none"}
            << QStringList{};
        // Every failure is written in place of its value and the section still runs to its end;
        // only the temperature line puts a colon after "Error".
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
    // Each row gets a fresh fixture that is started before the settings are applied. The output is
    // compared with the title, the row's lines and a closing empty line.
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
        // sentOf must find none of the row's forbidden queries among those the fixture received.
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    void networkInformations_data()
    {
        QTest::addColumn<QList<LocalInterface>>("interfaces");
        QTest::addColumn<QStringList>("lines");   // after the two name lines and their empty line
        // Builds one address entry from an address, a mask and a protocol.
        const auto entry = [](const QString &address, const QString &mask, LocalAddressEntry::Protocol protocol) {
            return LocalAddressEntry{address, mask, protocol};
        };
        // This interface is marked invalid; it keeps an entry, but the entry is never written.
        LocalInterface invalid;
        invalid.name = "tun0";
        invalid.valid = false;
        invalid.entries << entry("10.8.0.1", "255.255.255.0", LocalAddressEntry::IPv4);
        LocalInterface eth;
        eth.name = "eth0";
        eth.entries << entry("10.0.0.1", "255.0.0.0", LocalAddressEntry::IPv4);
        LocalInterface odd;
        odd.name = "Wireless network";
        // A blank address drops its whole entry, mask included. The IPv6 address is trimmed to 30
        // characters and so gets 15 dots, and its empty mask writes no mask line.
        odd.entries << entry("  ", "255.255.0.0", LocalAddressEntry::IPv4)
                    << entry(" fe80::a00:27ff:fe4e:66a1%wlan0 ", "", LocalAddressEntry::IPv6)
                    << entry("0123456789012345678901234567890123456789012345", "", LocalAddressEntry::Other);
        // An interface with no entries writes only its name and an empty line.
        LocalInterface bare;
        bare.name = "bare";

        // With no interface, only the section's closing empty line follows the header.
        QTest::newRow("no interface") << QList<LocalInterface>{} << QStringList{""};
        // The invalid interface writes its name and one line with no empty line after them, and
        // eth0 follows at once. eth0 ends with its own empty line, and the section's closing empty
        // line comes after it.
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
    // The header's domain and host name come from the fixture's local network. The interface list
    // is replaced after the start, so only the row's interfaces are written.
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
        // The section reads only this computer's data, so no controller command may be sent.
        QVERIFY(f.sim->commands().isEmpty());
    }

    // The machine's own interfaces, read through Qt: loopback is there.
    void networkInformationsOfThisComputer()
    {
        // This reads the real machine, so the result depends on the host. The test relies only on
        // a non-empty host name and an IPv4 loopback entry at 127.0.0.1.
        const LocalNetwork network = readLocalNetwork();
        QVERIFY(!network.hostName.isEmpty());
        bool loopback = false;
        for (const LocalInterface &i : network.interfaces)
            for (const LocalAddressEntry &e : i.entries)
                loopback = loopback || (e.address == "127.0.0.1" && e.protocol == LocalAddressEntry::IPv4);
        QVERIFY(loopback);
    }

    // The table pads the description to 30 columns and the owner to 20, each followed by "| ", and
    // the lock state to 10. "\"Standard\"" has 10 characters, so 20 blanks follow it.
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
        // The active configuration's description and owner follow the table after an empty line.
        const QStringList active = {"", "Active configuration:", "Configuration description  : \"Standard\"",
                                    "Configuration owner        : \"OXA\""};
        // The password and changeable states appear at 1.9; at 1.8 the section ends after the
        // owner.
        const QStringList states = {"Configuration has password : no", "Configuration is changeable: yes"};
        QTest::newRow("1.9") << "v1.9" << Settings{}
                             << QStringList{"number of configurations: 3"} + head + rows + active + states;
        QTest::newRow("1.8 ends after the owner")
            << "v1.8" << Settings{} << QStringList{"number of configurations: 3"} + head + rows + active;
        // Failed owner and state queries write "unknown" rather than an error code, and the table
        // is not affected.
        QTest::newRow("owner and states fail")
            << "v1.21"
            << Settings{{"config owner", "@error"}, {"config has_password", "@error"}, {"config is_changeable", "@error"}}
            << QStringList{"number of configurations: 3"} + head + rows
                   + QStringList{"", "Active configuration:", "Configuration description  : \"Standard\"",
                                 "Configuration owner        : unknown", "Configuration has password : unknown",
                                 "Configuration is changeable: unknown"};
        // A 35-character description is not cut: it runs past its 30 columns and pushes the rest
        // of the row five characters right, with no blank before the bar. When one configuration's
        // owner fails, that row is left out, and the count line shows 2, matching the rows that
        // are written.
        QTest::newRow("35 characters widen a row by 5, a failed owner leaves one out")
            << "v1.21"
            << Settings{{"config desc_of_config standard", "12345678901234567890123456789012345"},
                        {"config owner_of_config config201801011200000", "@error"}}
            << QStringList{"number of configurations: 2"} + head
                   + QStringList{"12345678901234567890123456789012345| \"OXA\"               | no        ", rows.at(2)}
                   + active + states;
    }
    // writeSection gets the row's settings and the section writer, and the output is checked line
    // by line.
    void configuration()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        ReportFixture f("full", protocol);
        COMPARE_LINES(writeSection(f, settings, [](ExportConfiguration &r) { r.writeConfiguration(); }),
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
        // These are the controller's own cascade lines; each group of labels is padded to its own
        // width.
        const QStringList own = {"MOX can be slave: yes", "MOX is slave    : no", "External proxy server port   : 50106",
                                 "Wake on LAN active for slaves: no", "Look for slaves in the LAN   : yes"};
        const QStringList slave1 = {"", "Slave 1:", "--------", "IP address      : 192.168.10.21",
                                    "Available       : yes", "Hostname        : tracker-slave",
                                    "Serial number   : 10433", "Milvor2 Backend : v2.14.1", "Domainname      : lab.local",
                                    "Network settings: dhcp"};
        // At 1.6 the section is one line and "system can_slave" is never asked; at 1.7 the full
        // section appears.
        QTest::newRow("1.6 is too old") << "v1.6" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"system can_slave"};
        QTest::newRow("one slave") << "v1.7" << Settings{} << own + QStringList{"Number of connected slaves   : 1"} + slave1
                                   << QStringList{};
        // With no slaves, no slave address is asked. In the next row the count reply is printed as
        // it came, so "two" appears as it is and again no address is asked.
        QTest::newRow("no slaves")
            << "v1.21" << Settings{{"cascade number_of_connected_slaves", "0"}}
            << own + QStringList{"Number of connected slaves   : 0"} << QStringList{"cascade connected_slave d01"};
        QTest::newRow("count no number")
            << "v1.21" << Settings{{"cascade number_of_connected_slaves", "two"}}
            << own + QStringList{"Number of connected slaves   : two"} << QStringList{"cascade connected_slave d01"};
        // A failed query among the controller's own lines writes its error in that line, and the
        // following lines still come. A failed count also stops the slave queries.
        QTest::newRow("own lines fail in place")
            << "v1.21"
            << Settings{{"system can_slave", "@error"}, {"system slave_port", "@error"},
                        {"cascade number_of_connected_slaves", "@error"}}
            << QStringList{"MOX can be slave: Error -32", own.at(1), "External proxy server port   : Error -32",
                           own.at(3), own.at(4), "Number of connected slaves   : Error -32"}
            << QStringList{"cascade connected_slave d01"};
        // Slave 2 is not available, so only its address and availability are written, and neither
        // its controller nor its version is asked. Slave 3's controller reply has one word,
        // "slave3", so it fills the host name and leaves the serial number empty. Slave 4's failed
        // controller query puts its error in both the host name and the serial number. Slave 5's
        // address query fails, so only its address line is written and the section ends.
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
        // The section title is "[Cascaded System]", and the row also lists the queries that must
        // not be sent.
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeCascadeSettings(); },
                     QStringList{"[Cascaded System]"} + lines + QStringList{""}, notSent);
    }

    void cameraSection_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        // At 0.8 the section is one too-old line.
        QTest::newRow("0.8 is too old") << "v0.8" << Settings{} << QStringList{"Version of Controller is too old."};
        // The reflex scan duration is written at 1.21 but not at 0.10. An empty line closes the
        // count part even when no camera follows.
        QTest::newRow("no camera") << "v1.21" << Settings{{"camera number_of_cameras", "0"}}
                                   << QStringList{"Number of cameras   : 0", "Reflex scan duration: 10", ""};
        QTest::newRow("no camera, 0.10 without scan duration")
            << "v0.10" << Settings{{"camera number_of_cameras", "0"}} << QStringList{"Number of cameras   : 0", ""};
        // "@silent" leaves the query unanswered; the section writes this as error -111 and ends.
        QTest::newRow("count without reply") << "v1.21" << Settings{{"camera number_of_cameras", "@silent"}}
                                             << QStringList{"Number of cameras   : Error -111"};
        // A failed scan duration is written in place, and the camera block still follows after an
        // empty line.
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
        // When the section is a single line, because the controller is too old or the count
        // failed, the scan duration must not be asked.
        if (lines.size() == 1)
            QVERIFY(!f.gets().contains("camera scan_duration"));
    }

    // Camera 1's block, the only camera.
    void cameraBlock_data()
    {
        // Each row gives camera 1's whole block as a change of Camera1, so the block is checked
        // line for line from its heading down to its empty line.
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("block");
        QTest::addColumn<QStringList>("notSent");
        QTest::newRow("everything at 1.21") << "v1.21" << Settings{} << Camera1 << QStringList{};
        // Starts from the 1.21 block and takes out the lines that controller 0.10 does not write.
        QStringList old = Camera1;
        for (const char *line : {"Automatic warming: on", "Mode: Tracking", "Has sync group: yes", "Sync group: 1",
                                 "Display intensity is supported: yes", "Display intensity: 5",
                                 "Display mode: Markers only (markers)", "Camera connected to Cascaded System: master"})
            old.removeOne(line);
        // Passing an empty list to replaced deletes the line, and later rows use it the same way.
        old = replaced(old, "Static reflex suppression number of areas: 2", {});
        // At 0.10 the block stops after the static reflex line, so the area table, the mode and
        // the lines after it are missing; then come the upside-down line and the empty line. None
        // of the listed queries are sent.
        QTest::newRow("0.10: no warming, areas, mode, sync group, display or cascade")
            << "v0.10" << Settings{} << upTo(old, "Static reflex suppression: on") + QStringList{"Display upside-down: no", ""}
            << QStringList{"camera has_automatic_warming c01", "camera number_of_areas c01", "camera mode c01",
                           "camera has_sync_group c01", "camera has_display_intensity c01", "cascade available"};
        // At 1.14 the camera mode line and the three display intensity lines are missing and their
        // queries are not sent, while the sync group lines stay.
        QTest::newRow("1.14: no mode and display rows")
            << "v1.14" << Settings{}
            << replaced(replaced(replaced(replaced(Camera1, "Mode: Tracking", {}), "Display intensity is supported: yes", {}),
                                 "Display intensity: 5", {}),
                        "Display mode: Markers only (markers)", {})
            << QStringList{"camera mode c01", "camera display_setting c01"};
        // Only an exact "yes" counts. "yes " with a trailing blank makes the modulated flash "not
        // supported", and "Yes" for fast counts as no, so no marker mode is available. Without a
        // sync group the "Sync group" line is dropped, which the filter removes, and its query
        // never goes out.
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
        // A horizontal size of "n/a" is written as replied, and then the block ends after the chip
        // line. The marker diameter lines and everything after them are missing, and the dynamic
        // reflex query is never sent.
        QTest::newRow("a chip size that is no number ends the block")
            << "v1.21" << Settings{{"camera sensor_pixel_horizontal c01", "n/a"}}
            << replaced(upTo(Camera1, "Chip size (horizontal / vertical): 1280 / 1024"),
                        "Chip size (horizontal / vertical): 1280 / 1024", {"Chip size (horizontal / vertical): n/a / 1024"})
            << QStringList{"camera has_dynamic_reflex_skip c01"};
        // A vertical size of 0 ends the block in the same way, even though the other size is a
        // number.
        QTest::newRow("chip sizes 1 and 0 end the block")
            << "v1.21" << Settings{{"camera sensor_pixel_horizontal c01", "1"}, {"camera sensor_pixel_vertical c01", "0"}}
            << replaced(upTo(Camera1, "Chip size (horizontal / vertical): 1280 / 1024"),
                        "Chip size (horizontal / vertical): 1280 / 1024", {"Chip size (horizontal / vertical): 1 / 0"})
            << QStringList{"camera has_dynamic_reflex_skip c01"};
        // The sizes 640 and 481 are numbers, so the block goes on. A maximum marker size of "big"
        // is printed as it came and gives 0.0 as the percentage.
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
        // An area count of "abc" writes its line, but then no table heading, rule or rows; the two
        // area rows are removed by the filter, and no area query is sent.
        QTest::newRow("areas abc: no table")
            << "v1.21" << Settings{{"camera number_of_areas c01", "abc"}}
            << replaced(replaced(replaced(Camera1, "Static reflex suppression number of areas: 2",
                                          {"Static reflex suppression number of areas: abc"}),
                                 Camera1.at(21), {}),
                        Camera1.at(22), {})
                   .filter(QRegularExpression("^(?!      [12] \\|)"))
            << QStringList{"camera area c01 t01"};
        // The first area's failure takes that row's place, and the second area is still asked and
        // written.
        QTest::newRow("an area fails, the next follows")
            << "v1.21" << Settings{{"camera area c01 t01", "@error"}}
            << replaced(Camera1, Camera1.at(23), {"Camera area: Error -32"}) << QStringList{};
        // Here a failure ends the block: the error line follows the flash intensity, and the
        // modulated flash itself is not asked.
        QTest::newRow("modulated flash availability fails: the block ends")
            << "v1.21" << Settings{{"camera has_modulated_flash c01", "@error"}}
            << upTo(Camera1, "Flash intensity: 6 / 16") + QStringList{"Modulated flash available: Error -32"}
            << QStringList{"camera modulated_flash c01"};
        QTest::newRow("mode fails: the block ends")
            << "v1.21" << Settings{{"camera mode c01", "@error"}}
            << upTo(Camera1, Camera1.at(24)) + QStringList{"Camera mode: Error -32"}
            << QStringList{"camera display_upside_down c01"};
        // A failed display intensity support query ends the block after the sync group line.
        QTest::newRow("display intensity support fails: the block ends")
            << "v1.21" << Settings{{"camera has_display_intensity c01", "@error"}}
            << upTo(Camera1, "Sync group: 1") + QStringList{"Display intensity exits: Error -32"}
            << QStringList{"camera display_setting c01"};
        // A camera on a slave shows the slave's host name from the fixture, followed by its
        // address.
        QTest::newRow("on a slave")
            << "v1.21" << Settings{{"camera cascade_slave c01", "192.168.10.21"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: slave (tracker-slave 192.168.10.21)"})
            << QStringList{};
        // When the slave's host name query fails, the error replaces the whole connection value.
        QTest::newRow("the slave's host name fails")
            << "v1.21" << Settings{{"camera cascade_slave c01", "192.168.10.21"}, {"system hostname_slave 192.168.10.21", "@error"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: Error -32"})
            << QStringList{};
        // When the camera's slave query fails, the host name is never asked; its error line is the
        // block's last data line either way.
        QTest::newRow("the camera's slave fails, the block is complete")
            << "v1.21" << Settings{{"camera cascade_slave c01", "@error"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master",
                        {"Camera connected to Cascaded System: Error -32"})
            << QStringList{"system hostname_slave"};
        // Without a cascade the connection line is left out, and neither the slave count nor the
        // camera's slave is asked.
        QTest::newRow("no cascade: no line, the block is complete")
            << "v1.21" << Settings{{"cascade available", "no"}}
            << replaced(Camera1, "Camera connected to Cascaded System: master", {})
            << QStringList{"cascade number_of_connected_slaves", "camera cascade_slave c01"};
        // A failed cascade availability query ends the block, with its error in place of the
        // connection line.
        QTest::newRow("cascade availability fails: the block ends")
            << "v1.21" << Settings{{"cascade available", "@error"}}
            << replaced(upTo(Camera1, "Camera connected to Cascaded System: master"),
                        "Camera connected to Cascaded System: master", {"Cascaded System available: Error -32"})
            << QStringList{"cascade number_of_connected_slaves"};
        // With no slave connected the connection line is also left out, and the camera's slave
        // query is skipped.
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
        // The count of one comes first and the row's settings are added after it, so a row could
        // replace the count.
        const QStringList lines = writeSection(f, Settings{{"camera number_of_cameras", "1"}} + settings,
                                               [](ExportConfiguration &r) { r.writeCameraSettings(); });
        // Before the block come the title, the count, the scan duration and an empty line; below
        // 0.11 there is no scan duration line, as the 0.10 section row shows.
        const int head = protocolAtLeast(f, 0, 11) ? 4 : 3;
        // The block and the section's closing empty line must make up all the remaining lines.
        COMPARE_LINES(lines.mid(head), block + QStringList{""});
        QCOMPARE(sentOf(f.gets(), notSent), QStringList());
    }

    // A camera whose identity fails is followed at once by the next one;
    // cameras from 10 on are named with their two digits.
    void cameraBlocksFollowEachOther()
    {
        ReportFixture f;
        // Ten cameras are set, and the identities of cameras 2 and 3 fail.
        const QStringList lines = writeSection(
            f, {{"camera number_of_cameras", "10"}, {"camera camera c02", "@error"}, {"camera camera c03", "@error"}},
            [](ExportConfiguration &r) { r.writeCameraSettings(); });
        const int second = lines.indexOf("Camera c02:");
        QVERIFY(second > 0);
        // A failed identity writes the heading, the rule and the error with no empty line, so
        // c03's heading follows c02's error directly. The empty line before c02 closes camera 1's
        // block.
        QCOMPARE(lines.mid(second - 1, 7),
                 QStringList({"", "Camera c02:", "-----------", "Model ID: Error -32", "Camera c03:", "-----------",
                              "Model ID: Error -32"}));
        // The tenth camera's heading reads c10. Its identity also fails, and it is the last block
        // before the section's closing empty line.
        QCOMPARE(lines.mid(lines.size() - 4),
                 QStringList({"Camera c10:", "-----------", "Model ID: Error -32", ""}));
        // The identity query for camera 10 uses both digits.
        QVERIFY(f.gets().contains("camera camera c10"));
        // Camera 4's block is complete and the one after it fails.
        QCOMPARE(lines.mid(lines.indexOf("Camera c05:") - 2, 2),
                 QStringList({"Camera connected to Cascaded System: slave (tracker-slave 192.168.10.21)", ""}));
    }

    void pulsebox_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        // The full 1.21 section is made of the card lines, the mode list and the card's own
        // blocks, in that order.
        const QStringList all = PulseboxCards + PulseboxModes + PulseboxCard1;
        QTest::newRow("1.21") << "v1.21" << Settings{} << all << QStringList{"pulsebox mode_desc none"};
        QTest::newRow("0.7 is too old") << "v0.7" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"pulsebox available"};
        // When the sync card is not available, only the availability line appears and neither
        // count is asked.
        QTest::newRow("not available") << "v1.21" << Settings{{"pulsebox available", "no"}}
                                       << QStringList{"Sync-card available : no"}
                                       << QStringList{"pulsebox number_of_pulseboxes", "pulsebox number_of_modes"};
        // At 0.12 the card count and the frequencies are missing, so the mode list follows the
        // availability line directly. Its trailing empty line and the section's closing one make
        // two, and no source is asked.
        QTest::newRow("0.12: no cards, no frequencies, two empty lines")
            << "v0.12" << Settings{} << QStringList{"Sync-card available : yes"} + PulseboxModes
            << QStringList{"pulsebox number_of_pulseboxes", "pulsebox input_frequency", "pulsebox has_source d01 internal"};
        // At 1.1 the section ends after the modes; the card's sources and its delay are not asked.
        QTest::newRow("1.1 ends after the modes")
            << "v1.1" << Settings{} << PulseboxCards + PulseboxModes << QStringList{"pulsebox max_output_delay d01"};
        // At 1.14 the ttlboth source writes only its heading and rule: list items 20 and 21 are
        // dropped, and its has-source query is not sent.
        QTest::newRow("1.14: ttlboth shows its heading only")
            << "v1.14" << Settings{}
            << QStringList(PulseboxCards + PulseboxModes + PulseboxCard1.mid(0, 20) + PulseboxCard1.mid(22))
            << QStringList{"pulsebox has_source d01 ttlboth"};
        // The active mode "m50" is shown with its description. With the source "video", the direct
        // settings give the external divisor instead of the internal frequency, which is not
        // asked.
        QTest::newRow("active mode with its description, an external source")
            << "v1.21"
            << Settings{{"pulsebox active_mode", "m50"}, {"pulsebox source d01", "video"},
                        {"pulsebox external_divisor d01", "3"}}
            << replaced(replaced(replaced(all, "Active mode: ", {"Active mode: 50 Hz video"}),
                                 "Pulsebox d01 source            : internal",
                                 {"Pulsebox d01 source            : video"}),
                        "Pulsebox d01 internal frequency: 60.00", {"Pulsebox d01 external divisor  : 3"})
            << QStringList{"pulsebox internal_frequency d01"};
        // Each failed query writes its error where its value would be. A failed card identity
        // writes one error line in place of the heading, no model lines, and no model description
        // is asked. With the input frequency question failed, the sync signal and active mode
        // lines are left out. A failed mode writes "Mode 1:" with its error and an empty line. In
        // the channel table a failed delay becomes "error -32", right-aligned in 12 columns, and a
        // failed idle flag becomes "error".
        QTest::newRow("failures written in place")
            << "v1.21"
            << Settings{{"pulsebox pulsebox d01", "@error"}, {"pulsebox has_input_frequency", "@error"},
                        {"pulsebox input_frequency", "@error"}, {"pulsebox output_frequency", "@error"},
                        {"pulsebox mode t01", "@error"}, {"pulsebox has_source d01 video", "@error"},
                        {"pulsebox max_external_divisor d01 ttl", "@error"},
                        {"pulsebox max_output_delay d01", "@error"}, {"pulsebox internal_frequency d01", "@error"},
                        {"pulsebox output_delay d01 ch01", "@error"}, {"pulsebox output_during_idle d01 ch02", "@error"}}
            << QStringList{"Sync-card available : yes", "Number of sync-cards: 1", "", "Sync-card 1: Error -32", "",
                           "Has input frequency: Error -32", "Input frequency : Error -32",
                           "Output frequency: Error -32", "", "Number of modes   : 2", "Mode 1: Error -32", "",
                           "Mode description 2: none", "",
                           "Pulsebox d01 source 'internal':", "-------------------------------",
                           "Has source          : yes", "",
                           "Pulsebox d01 source 'video':", "-------------------------------",
                           "Pulsebox d01 has source video: Error -32", "",
                           "Pulsebox d01 source 'ttl':", "-------------------------------", "Has source          : yes",
                           "Pulsebox d01 source 'ttl' max external divisor: Error -32", ""}
                   + PulseboxCard1.mid(14, 8)
                   + QStringList{"Pulsebox d01 max output delay: Error -32", "", "Direct settings:",
                                 "----------------", "Pulsebox d01 source            : internal",
                                 "Pulsebox d01 internal frequency: Error -32"}
                   + PulseboxCard1.mid(28, 7)
                   + QStringList{"1       |   error -32|yes", "2       |       12.25|error", "3       |         100|yes"}
            << QStringList{"pulsebox model_desc"};
        // A failed source writes neither the internal frequency nor the external divisor, and
        // neither is asked. The failed description of mode m50 writes its error and an extra empty
        // line. A failed channel count keeps the table's heading but writes no rows and asks for
        // no delays.
        QTest::newRow("a failed source writes neither of its lines")
            << "v1.21" << Settings{{"pulsebox source d01", "@error"}, {"pulsebox mode_desc m50", "@error"},
                                   {"pulsebox number_of_channels d01", "@error"}}
            << replaced(replaced(replaced(replaced(replaced(all, "Mode description 1: 50 Hz video",
                                                            {"Mode description: Error -32", ""}),
                                                   "Pulsebox d01 source            : internal",
                                                   {"Pulsebox d01 source            : Error -32"}),
                                          "Pulsebox d01 internal frequency: 60.00", {}),
                                 "Number: 3", {"Number: Error -32"}),
                        "1       |         0.5|yes", {})
                   .filter(QRegularExpression("^(?![23]       \\|)"))
            << QStringList{"pulsebox internal_frequency d01", "pulsebox external_divisor d01",
                           "pulsebox output_delay d01 ch01"};
        // A failed active mode ends the whole section after the sync signal line, and neither the
        // output frequency nor the modes are asked.
        QTest::newRow("the active mode fails: the section ends")
            << "v1.21" << Settings{{"pulsebox active_mode", "@error"}}
            << upTo(PulseboxCards, "Sync signal (none/video/TTL): video") + QStringList{"Active mode: Error -32"}
            << QStringList{"pulsebox output_frequency", "pulsebox number_of_modes"};
        // When only the active mode's description fails, its line reads "Active mode :" with a
        // blank before the colon. Mode 1's description, asked with the same m50, fails in the same
        // way.
        QTest::newRow("the active mode's description fails")
            << "v1.21" << Settings{{"pulsebox active_mode", "m50"}, {"pulsebox mode_desc m50", "@error"}}
            << replaced(replaced(all, "Active mode: ", {"Active mode : Error -32"}), "Mode description 1: 50 Hz video",
                        {"Mode description: Error -32", ""})
            << QStringList{};
        // A failed availability query writes only its own line.
        QTest::newRow("availability fails: no empty line")
            << "v1.21" << Settings{{"pulsebox available", "@error"}} << QStringList{"Sync-card available : Error -32"}
            << QStringList{"pulsebox number_of_pulseboxes"};
        // A failed card count ends the section right after its error line.
        QTest::newRow("card count fails")
            << "v1.21" << Settings{{"pulsebox number_of_pulseboxes", "@error"}}
            << QStringList{"Sync-card available : yes", "Number of sync-cards: Error -32"}
            << QStringList{"pulsebox number_of_modes"};
        // A failed mode count ends the section after the card lines. Its label has a single blank
        // before the colon, unlike the successful "Number of modes   :".
        QTest::newRow("mode count fails")
            << "v1.21" << Settings{{"pulsebox number_of_modes", "@error"}}
            << PulseboxCards + QStringList{"Number of modes : Error -32"} << QStringList{"pulsebox has_source d01 internal"};
    }
    void pulsebox()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        // A failed availability query ends the section without its empty line.
        const bool unknown = lines == QStringList{"Sync-card available : Error -32"};
        // The closing empty line is added except in the failed-availability row.
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writePulseboxSettings(); },
                     QStringList{"[Pulsebox settings]"} + lines + (unknown ? QStringList{} : QStringList{""}), notSent);
    }

    // The compact model's firmware 2.7.0 to 2.7.3 runs its card with an
    // external divisor of 2, whatever it reports; other versions and models
    // show the reply.
    void pulseboxFixedDivisor_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<VersionTriple>("system");
        QTest::addColumn<bool>("fixed");
        // The fixed divisor is expected from patch 0 through patch 3 of 2.7 on this model, but not
        // at patch 4, with a patch of -1, or on another model.
        QTest::newRow("2.7.0") << "ZENTIQ" << VersionTriple(2, 7, 0) << true;
        QTest::newRow("2.7.2") << "ZENTIQ" << VersionTriple(2, 7, 2) << true;
        QTest::newRow("2.7.3") << "ZENTIQ" << VersionTriple(2, 7, 3) << true;
        QTest::newRow("2.7.4") << "ZENTIQ" << VersionTriple(2, 7, 4) << false;
        QTest::newRow("2.7 without patch") << "ZENTIQ" << VersionTriple(2, 7, -1) << false;
        QTest::newRow("another model") << "10" << VersionTriple(2, 7, 2) << false;
    }
    void pulseboxFixedDivisor()
    {
        QFETCH(QString, model);
        QFETCH(VersionTriple, system);
        QFETCH(bool, fixed);
        ReportFixture f;
        f.versions.model = model;
        f.versions.systemVersion = system;
        // The direct settings use the ttl source with a reported external divisor of 6.
        const QStringList lines = writeSection(f, {{"pulsebox source d01", "ttl"}, {"pulsebox external_divisor d01", "6"}},
                                               [](ExportConfiguration &r) { r.writePulseboxSettings(); });
        // With the fixed divisor, three lines read 2 in place of the card's maximums 4 and 8;
        // otherwise the reported maximums appear.
        QCOMPARE(lines.filter("Max external divisor").join('|'),
                 fixed ? QString("Max external divisor: 2|Max external divisor: 2|Max external divisor: 2")
                       : QString("Max external divisor: 4|Max external divisor: 8"));
        // The reported divisor 6 appears only when the fixed one does not apply.
        QCOMPARE(lines.contains("Pulsebox d01 external divisor  : 6"), !fixed);
    }

    void radio_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        QTest::newRow("1.21") << "v1.21" << Settings{} << Radio << QStringList{};
        QTest::newRow("0.4 is too old") << "v0.4" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"oxawpan available"};
        // At 0.5 the radio section is present. "no" writes a single line, and the radio's channel
        // is not asked.
        QTest::newRow("not available") << "v0.5" << Settings{{"oxawpan available", "no"}}
                                       << QStringList{"Available: no"} << QStringList{"oxawpan radio"};
        // A failed availability query writes its error as the only line, and the radio is not
        // asked.
        QTest::newRow("availability fails") << "v1.21" << Settings{{"oxawpan available", "@error"}}
                                            << QStringList{"Available: Error -32"} << QStringList{"oxawpan radio"};
        // Zero counts write their lines and the empty lines after them, but send no transceiver or
        // device queries.
        QTest::newRow("no transceivers, no devices")
            << "v1.21" << Settings{{"oxawpan number_of_transceivers", "0"}, {"oxawpan number_of_devices", "0"}}
            << QStringList{"Available: yes", "Channel  : 15", "PAN-ID   : 0x4f2a", "Number of transceivers: 0", "",
                           "Number of devices: 0", ""}
            << QStringList{"oxawpan transceiver d01", "oxawpan device d01"};
        // A failed radio query writes one line for the channel and the PAN-ID together. Failed
        // counts write their errors, and the empty lines still follow.
        QTest::newRow("counts and the radio fail")
            << "v1.21"
            << Settings{{"oxawpan radio", "@error"}, {"oxawpan number_of_transceivers", "@error"},
                        {"oxawpan number_of_devices", "@error"}}
            << QStringList{"Available: yes", "Channel / PAN-ID: Error -32", "Number of transceivers: Error -32", "",
                           "Number of devices: Error -32", ""}
            << QStringList{};
        // Device 1's model description fails, so after its vendor it writes the model ID and the
        // error with no empty line, and device 2 follows; device 1's version is not asked. The
        // query carries the serial as 4711, while the output shows it as 04711.
        QTest::newRow("a failed model description: the next device follows")
            << "v1.21" << Settings{{"oxawpan device_model_desc 3 12", "@error"}}
            << QStringList(Radio.mid(0, 18) + QStringList{"Model ID: 12", "Model description: Error -32"}
                           + Radio.mid(24))
            << QStringList{"oxawpan device_version 3 12 4711"};
        // A failed transceiver identity writes one line and skips the rest of that transceiver,
        // its empty line included. A failed vendor description writes the vendor ID and the error
        // and ends that device, so both devices end after their vendor.
        QTest::newRow("identity, vendor and present fail")
            << "v1.21"
            << Settings{{"oxawpan transceiver d01", "@error"}, {"oxawpan device_vendor_desc 3", "@error"}}
            << Radio.mid(0, 5)
                   + QStringList{"Transceiver 1:", "--------------", "Vendor/model/serial: Error -32",
                                 "Number of devices: 2", "", "Device 1:", "---------", "Vendor ID: 3",
                                 "Vendor description: Error -32", "Device 2:", "---------", "Vendor ID: 3",
                                 "Vendor description: Error -32"}
            << QStringList{"oxawpan transceiver_vendor_desc", "oxawpan device_model_desc"};
        // A radio reply of one word gives the channel and an empty PAN-ID. A device reply of "3 12
        // 7" gives the vendor, model and serial, and serial 7 is written as 00007. A failed
        // present query writes its error as the device's last line.
        QTest::newRow("short and missing words, a failed present")
            << "v1.21"
            << Settings{{"oxawpan radio", "15"}, {"oxawpan number_of_devices", "1"}, {"oxawpan device d01", "3 12 7"},
                        {"oxawpan device_version 3 12 7", "1"}, {"oxawpan device_free 3 12 7", "yes"},
                        {"oxawpan device_present 3 12 7", "@error"}}
            << QStringList{"Available: yes", "Channel  : 15", "PAN-ID   : "} + Radio.mid(3, 10)
                   + QStringList{"Number of devices: 1", "", "Device 1:", "---------", "Vendor : 3 (OXA)",
                                 "Model  : 12 (Hovrik)", "Serial : 00007", "Version: 1", "Free   : yes",
                                 "Present: Error -32"}
            << QStringList{};
    }
    void radio()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeRadioInfo(); },
                     QStringList{"[OXA radio info]"} + lines + QStringList{""}, notSent);
    }

    // Controller texts go into later queries whole; one that leaves no room
    // in the command fails that query (-1) without sending it.
    void radioSerialTooLongForItsQuery()
    {
        ReportFixture f;
        // A serial of 162 digits.
        const QString serial(162, '9');
        const QStringList lines = writeSection(
            f, {{"oxawpan number_of_devices", "1"}, {"oxawpan device d01", "3 12 " + serial}},
            [](ExportConfiguration &r) { r.writeRadioDevices(); });
        // The serial line shows five nines. The version query fails with -1, and the block ends
        // there.
        COMPARE_LINES(lines, QStringList({"Number of devices: 1", "", "Device 1:", "---------", "Vendor : 3 (OXA)",
                                          "Model  : 12 (Hovrik)", "Serial : 99999", "Version: Error -1"}));
        // Neither the version query nor the free query is sent.
        QVERIFY(f.gets().filter("device_version").isEmpty());
        QVERIFY(f.gets().filter("device_free").isEmpty());
    }

    void output_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("notSent");
        // The fixture's channel 1 sends by UDP and channel 2 by multicast.
        const QStringList udp = {"UDP/Multicast:     udp", "Send to:           192.168.10.50", "Port:              5000"};
        const QStringList multicast = {"UDP/Multicast:     multicast", "Send to:           239.0.0.1",
                                       "Port:              5001"};
        // Channels with no destination write this single line.
        const QStringList none = {"Send to / UDP port: none"};
        // Channel 1 has 6d and 3d active, channel 2 only 6d, and channels 3 to 5 none.
        const QStringList rowsOn = {Row6d + "yes", Row3d + "yes", RowTs};
        const QStringList rows2 = {Row6d + "yes", Row3d + "no", RowTs};
        const QStringList rowsOff = {Row6d + "no", Row3d + "no", RowTs};
        // The router line comes before the channels, framed by empty lines.
        const QStringList router = {"", "Act as router for tracking output: no", ""};
        // At 1.21 all five channels are written. The 2dmon type is neither described nor asked for
        // availability, and the timestamp type's active state is not asked.
        QTest::newRow("1.21")
            << "v1.21" << Settings{}
            << router + outputChannel(1, udp, "1", rowsOn) + outputChannel(2, multicast, "2", rows2)
                   + outputChannel(3, none, "1", rowsOff) + outputChannel(4, none, "1", rowsOff)
                   + outputChannel(5, none, "1", rowsOff)
            << QStringList{"output type_desc 2dmon", "output available 2dmon", "output active ch01 ts"};
        // At 0.5 the section is one line and no channel is asked.
        QTest::newRow("0.5 is too old") << "v0.5" << Settings{} << QStringList{"Version of Controller is too old."}
                                        << QStringList{"output net_active ch01"};
        // At 1.3 there is no router line and no divisor line, and neither is asked.
        QTest::newRow("1.3: no router, no divisor")
            << "v1.3" << Settings{}
            << outputChannel(1, udp, "", rowsOn) + outputChannel(2, multicast, "", rows2)
                   + outputChannel(3, none, "", rowsOff) + outputChannel(4, none, "", rowsOff)
                   + outputChannel(5, none, "", rowsOff)
            << QStringList{"output net_via_router", "output net_divisor ch01"};
        // At 1.4 the router line is present, and its failure is written in place; the divisor is
        // still not asked.
        QTest::newRow("1.4: router, no divisor")
            << "v1.4" << Settings{{"output net_via_router", "@error"}}
            << QStringList{"", "Act as router for tracking output: Error -32", ""}
                   + outputChannel(1, udp, "", rowsOn) + outputChannel(2, multicast, "", rows2)
                   + outputChannel(3, none, "", rowsOff) + outputChannel(4, none, "", rowsOff)
                   + outputChannel(5, none, "", rowsOff)
            << QStringList{"output net_divisor ch01"};
        // Channel after channel: the type count is asked again, the types too.
        const QStringList failedRows = {"Error -32      | " + QString(50, ' ') + "| " + QString(11, ' ') + "| ",
                                        "3d             | Error -32                                         | Error -32  | ",
                                        "ts             | \"Time stamp of every frame, from the controller's | no         | "};
        // A failed type query leaves the first column as the error, leaves the other columns
        // blank, and none of its further queries are sent. Failed 3d description and availability
        // queries fill those columns, and its active state is not asked. A timestamp description
        // longer than its column is cut so that the row keeps its width, here after
        // "controller's". Failed net-active, destination and divisor queries each write their
        // error line.
        QTest::newRow("failed type, description and availability: what depends on them stays empty")
            << "v1.21"
            << Settings{{"output type t01", "@error"}, {"output type_desc 3d", "@error"},
                        {"output available 3d", "@error"}, {"output net_active ch01", "@error"},
                        {"output net ch01", "@error"}, {"output net_divisor ch01", "@error"},
                        {"output type_desc ts", "\"Time stamp of every frame, from the controller's clock\""}}
            << router
                   + QStringList{"Channel 1:", "----------", "Output net active: Error -32",
                                 "Send to / UDP port: Error -32", "Send data divisor: Error -32",
                                 "Number of types:   4", "",
                                 "Type           | Description                                       | Available  | Active ",
                                 "---------------|---------------------------------------------------|------------|--------"}
                   + failedRows + QStringList{""} + outputChannel(2, multicast, "2", failedRows)
                   + outputChannel(3, none, "1", failedRows) + outputChannel(4, none, "1", failedRows)
                   + outputChannel(5, none, "1", failedRows)
            << QStringList{"output type_desc 6d", "output available 6d", "output active ch01 6d",
                           "output active ch01 3d"};
        // A failed type count ends the section in channel 1; channel 2 and the types are not
        // asked.
        QTest::newRow("the type count fails: the section ends there")
            << "v1.21" << Settings{{"output number_of_types", "@error"}}
            << router + QStringList{"Channel 1:", "----------", "Output net active: yes"} + udp
                   + QStringList{"Send data divisor: 1", "Number of types: Error -32"}
            << QStringList{"output net_active ch02", "output type t01"};
    }
    void output()
    {
        QFETCH(QString, protocol);
        QFETCH(Settings, settings);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, notSent);
        // The section title is "[Output settings]", and the row also lists the queries that must
        // not be sent.
        checkSection(protocol, settings, [](ExportConfiguration &r) { r.writeOutputSettings(); },
                     QStringList{"[Output settings]"} + lines + QStringList{""}, notSent);
    }
};

MILVOR2_TEST_MAIN(TestReportControllerSections)
#include "tst_reportcontrollersections.moc"
