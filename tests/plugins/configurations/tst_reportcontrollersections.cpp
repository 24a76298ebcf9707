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
};

MILVOR2_TEST_MAIN(TestReportControllerSections)
#include "tst_reportcontrollersections.moc"
