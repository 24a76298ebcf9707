/*
 * Tests FullBackup against a simulated controller reached through TransferFixture, which records
 * every command sent and the boxes, events and global messages that follow. Each test builds a
 * fixture, connects it, and sets the simulated configurations, slaves or replies. It then runs one
 * FullBackup operation and compares the exact command list. The restore tests start from
 * fillRestoreRecord, whose package holds the base item, Hall A and Studio but not the standard
 * configuration. networkCommands gives the settings commands that open every restore. Value checks
 * and the compatibility rule run on a FullBackup with no I/O object.
 */
#include "backuptesthelpers.h"
#include "fullbackup.h"
#include "testmain.h"
#include "transferfixture.h"

// FullBackup against the simulated controller: reading a backup, the
// restore's exact commands, the slaves, the import of each item, and the
// compatibility rule.
class TestBackupController : public QObject
{
    Q_OBJECT

    const SimConfiguration hallA = simConfig("config202601110930057", "Hall A");
    const SimConfiguration studio = simConfig("config2026020314150012", "Studio", "svc");
    const SimConfiguration standard = simConfig("standard", "default", "system");

    // A backup of a controller with two configurations and one slave.
    void fillRestoreRecord(FullBackup &b)
    {
        // Every value here is of a kind the value checks accept, so a test that changes one field
        // sees only that field's effect. The single slave matches a simulated controller that has
        // only slave-a.
        b.name = "tracker-b";
        b.net = "ip 10.0.0.7 255.255.255.0 10.0.0.1";
        b.domain = "lab.local";
        b.nameServer = "10.0.0.1";
        b.ntpServer = "pool.ntp.org";
        b.slaves = {"slave-a"};
        b.activeConfig = hallA.id;
        // Standard is left out of this package, so a restore of this record never deletes or
        // imports it.
        b.configData = SimFileTransfer::package({SimFileTransfer::baseItem(), hallA, studio});
    }
    // Lists the settings commands that a restore of fillRestoreRecord sends first, in order. The
    // hostname and net commands appear only when the restore includes the network; domain, name
    // server and time server are always set.
    static QStringList networkCommands(bool withNetwork)
    {
        QStringList c;
        if (withNetwork)
            c << "milvor2 set system hostname tracker-b" << "milvor2 set system net ip 10.0.0.7 255.255.255.0 10.0.0.1";
        c << "milvor2 set system domainname lab.local" << "milvor2 set system nameserver 10.0.0.1"
          << "milvor2 set system ntp_server pool.ntp.org";
        return c;
    }

private slots:
    void readsEveryValueInOrder()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // Three configurations with Hall A active, two slaves and a static net value give the read
        // something other than one configuration and no slaves to return. The model comes from the
        // versions object, not from a command.
        f.files.setConfigurations({standard, hallA, studio}, hallA.id);
        SimFileTransfer::setConnectedSlaves(f.sim, {"slave-a", "slave-b"});
        f.sim.setParameter("system net", "ip 10.0.0.5 255.255.255.0 none");
        f.versions.model = "ZENTIQ";

        FullBackup b(f.io.get(), &f.versions);
        QVERIFY(b.readFromController());
        QCOMPARE(b.name, QStringLiteral("tracker-sim"));
        QCOMPARE(b.serial, QStringLiteral("10427"));
        QCOMPARE(b.ptVersion.minor, 14);
        QCOMPARE(b.ctVersion.patch, 2);
        QCOMPARE(b.systemModel, QStringLiteral("ZENTIQ"));
        QCOMPARE(b.slaves, QVector<QString>({"slave-a", "slave-b"}));
        QCOMPARE(b.net, QStringLiteral("ip 10.0.0.5 255.255.255.0 none"));
        QCOMPARE(b.domain, QStringLiteral("sim.local"));
        QCOMPARE(b.nameServer, QStringLiteral("none"));
        QCOMPARE(b.ntpServer, QStringLiteral("none"));
        QCOMPARE(b.activeConfig, hallA.id);
        const QByteArray package = SimFileTransfer::package({SimFileTransfer::baseItem(), standard, hallA, studio});
        QCOMPARE(b.configData, package);

        // The read asks for each setting in turn. It then cancels any pending download before
        // counting configurations and preparing the base item, and the loop below adds one query
        // and one prepare per configuration.
        QStringList expected{"milvor2 get system hostname", "milvor2 get system controller_serial",
                             "milvor2 get cascade number_of_connected_slaves", "milvor2 get cascade connected_slave d01",
                             "milvor2 get cascade connected_slave d02", "milvor2 get system net",
                             "milvor2 get system domainname", "milvor2 get system nameserver",
                             "milvor2 get system ntp_server", "milvor2 get config active_config",
                             "milvor2 set system download cancel", "milvor2 get config number_of_configs",
                             "milvor2 set system download prepare config __base"};
        // Index i gives the table name padded to two digits and the matching id. For example, i =
        // 1 yields 'get config config t01' followed by the prepare for standard.id, and i = 3
        // yields t03 and studio.id.
        for (int i = 1; i <= 3; ++i)
            expected << QStringLiteral("milvor2 get config config t%1").arg(i, 2, 10, QLatin1Char('0'))
                     << "milvor2 set system download prepare config " + QStringList({standard.id, hallA.id, studio.id}).at(i - 1);
        // The download then queries each chunk of the package that the simulator built, so the
        // command count follows the package size.
        expected << chunkQueries(chunksOf(package));
        QCOMPARE(f.commands(), expected);
        // A successful read shows no box.
        QCOMPARE(f.boxes.boxes().size(), 0);
    }

    void downloadOfThePackage_data()
    {
        // Each row sets the replies to the first two download queries. result is the expected
        // return value, data the expected configData, and queries how many 'get system download'
        // commands are sent.
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<QByteArray>("secondReply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("queries");
        QTest::newRow("count 2, then another count") << QByteArray("2 'hJ2Y'") << QByteArray("7 'hB'") << 0
                                                     << QByteArray("abca") << 2;
        // A reply with count 0 ends the download after the first chunk, so the second query is
        // never sent and its reply can stay empty.
        QTest::newRow("count 0 ends after chunk 1") << QByteArray("0 'hJG'") << QByteArray() << 0 << QByteArray("ab") << 1;
        // Both malformed second chunks give -22 after two queries and leave configData empty.
        QTest::newRow("chunk without quotes") << QByteArray("2 'hJ2Y'") << QByteArray("2 hB") << -22 << QByteArray() << 2;
        QTest::newRow("chunk outside the alphabet") << QByteArray("2 'hJ2Y'") << QByteArray("2 'h='") << -22
                                                    << QByteArray() << 2;
    }
    void downloadOfThePackage()
    {
        QFETCH(QByteArray, firstReply);
        QFETCH(QByteArray, secondReply);
        QFETCH(int, result);
        QFETCH(QByteArray, data);
        QFETCH(int, queries);
        TransferFixture f;
        QVERIFY(f.connect());
        f.sim.overrideReply("milvor2 get system download 1", "milvor2 set system download 1 " + firstReply);
        f.sim.overrideReply("milvor2 get system download 2", "milvor2 set system download 2 " + secondReply);
        FullBackup b(f.io.get(), &f.versions);
        // The stale value shows that a download replaces configData on success and empties it on
        // failure, rather than appending to it.
        b.configData = "old";
        QCOMPARE(b.downloadConfigurations(), result);
        QCOMPARE(b.configData, data);
        // Counting only commands that contain 'get' leaves out the cancel, which also contains
        // 'system download '.
        QCOMPARE(f.commands().filter("system download ").filter("get").size(), queries);
    }

    void controllerWithoutConfigurationsCannotBeBackedUp()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // With no configurations the download stops with -1 right after the count, before any
        // prepare or chunk query.
        f.files.setConfigurations({}, QString());
        FullBackup b(f.io.get(), &f.versions);
        QCOMPARE(b.downloadConfigurations(), -1);
        QCOMPARE(f.commands(), QStringList({"milvor2 set system download cancel", "milvor2 get config number_of_configs"}));
    }

    void restoreSendsEverySettingAndImportsEachItem_data()
    {
        QTest::addColumn<bool>("withNetwork");
        QTest::newRow("with network") << true;
        QTest::newRow("without network") << false;
    }
    void restoreSendsEverySettingAndImportsEachItem()
    {
        QFETCH(bool, withNetwork);
        TransferFixture f;
        QVERIFY(f.connect());
        // Hall A exists already and is replaced; Studio is new.
        f.files.setConfigurations({standard, simConfig(hallA.id, "old Hall A")}, standard.id);
        // The controller already has slave-a, the backup's only slave, so only the slave count and
        // one slave query are expected.
        SimFileTransfer::setConnectedSlaves(f.sim, {"slave-a"});
        FullBackup b(f.io.get(), &f.versions);
        fillRestoreRecord(b);

        // The expected order is: settings, the slave count and query, a listing of the two
        // existing configurations, the upload, the import list, and then one import per item. Hall
        // A, which is already present, is deleted just before its import, while Studio is only
        // imported.
        QVERIFY(b.restoreToController(withNetwork));
        QStringList expected = networkCommands(withNetwork);
        expected << "milvor2 get cascade number_of_connected_slaves" << "milvor2 get cascade connected_slave d01"
                 << "milvor2 get config number_of_configs" << "milvor2 get config config t01"
                 << "milvor2 get config config t02" << uploadCommands(chunksOf(b.configData))
                 << "milvor2 get system import available" << "milvor2 get system import item i01"
                 << "milvor2 get system import item i02" << "milvor2 get system import item i03"
                 << "milvor2 set system import config __base"
                 << "milvor2 config delete_config " + hallA.id << "milvor2 set system import config " + hallA.id
                 << "milvor2 set system import config " + studio.id;
        QCOMPARE(withoutChunkTexts(f.commands()), expected);
        // The simulator must receive the backup's package byte for byte, and Hall A must now carry
        // the backup's description.
        QCOMPARE(f.files.uploaded(), b.configData);
        QCOMPARE(f.files.configuration(hallA.id).description, QStringLiteral("Hall A"));
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id, studio.id}));
        // The backup's active configuration is not made active.
        QCOMPARE(f.files.activeConfiguration(), standard.id);
        // Only a restore with network renames the controller; otherwise the simulator's own name
        // stays.
        QCOMPARE(f.sim.parameter("system hostname"), withNetwork ? QStringLiteral("tracker-b") : QStringLiteral("tracker-sim"));
        // The restore emits exactly one global message, ActiveConfigurationChanged, sent as
        // ConfigurationModule, and shows neither a box nor an event.
        QCOMPARE(f.global.texts(), QStringList({"ActiveConfigurationChanged"}));
        QCOMPARE(f.global.messages().first().sender, QByteArray("ConfigurationModule"));
        QCOMPARE(f.boxes.boxes().size(), 0);
        QCOMPARE(f.events.texts(), QStringList());
    }

    void baseItemDependsOnTheProtocol_data()
    {
        // Protocol 1.16 leaves the base item out of the import list, and 1.17 puts it first.
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("handled");
        QTest::newRow("1.16 leaves it out") << 16 << false;
        QTest::newRow("1.17 imports it") << 17 << true;
    }
    void baseItemDependsOnTheProtocol()
    {
        QFETCH(int, minor);
        QFETCH(bool, handled);
        TransferFixture f;
        QVERIFY(f.connect());
        // Only the protocol minor differs between rows. The upload must succeed before the import
        // list can be read back from the simulator.
        f.versions.protocolVersion = VersionTriple(1, minor, 3);
        FullBackup b(f.io.get(), &f.versions);
        fillRestoreRecord(b);
        QStringList items;
        QVERIFY(b.uploadConfigurations() == 0);
        QVERIFY(b.getImportList(&items));
        QStringList expected{hallA.id, studio.id};
        if (handled)
            expected.prepend("__base");
        QCOMPARE(items, expected);
    }

    void slavesAreMatchedToTheBackup_data()
    {
        // The columns are: slaves on the controller, slaves in the backup, the scanned and
        // reachable lists given to the simulator, the cascade commands expected, the slaves
        // connected afterwards, and the event texts.
        QTest::addColumn<QStringList>("connected");
        QTest::addColumn<QStringList>("backup");
        QTest::addColumn<QStringList>("scanned");
        QTest::addColumn<QStringList>("reachable");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("same slaves") << QStringList{"s1"} << QStringList{"s1"} << QStringList() << QStringList()
                                     << QStringList() << QStringList{"s1"} << QStringList();
        // Names are compared case-sensitively. S2 on the controller is removed with sub_slave, and
        // s2 from the backup is added with one add_slave, since s2 is in the scanned list.
        QTest::newRow("removed, case-sensitive") << QStringList{"s1", "S2"} << QStringList{"s1", "s2"}
                                                 << QStringList{"s2"} << QStringList()
                                                 << QStringList{"milvor2 cascade sub_slave S2", "milvor2 cascade add_slave s2"}
                                                 << QStringList{"s1", "s2"} << QStringList();
        // When the first add_slave fails, the restore sends add_scanned_slave and tries add_slave
        // again; s3 is connected afterwards.
        QTest::newRow("added after a scan") << QStringList() << QStringList{"s3"} << QStringList() << QStringList{"s3"}
                                            << QStringList{"milvor2 cascade add_slave s3",
                                                           "milvor2 cascade add_scanned_slave s3",
                                                           "milvor2 cascade add_slave s3"}
                                            << QStringList{"s3"} << QStringList();
        // A slave that still fails after that retry is reported as an event, and the restore goes
        // on. 'gone' is left out, while s4, in the scanned list, is added with a single command.
        QTest::newRow("not reachable") << QStringList() << QStringList{"gone", "s4"} << QStringList{"s4"}
                                       << QStringList()
                                       << QStringList{"milvor2 cascade add_slave gone",
                                                      "milvor2 cascade add_scanned_slave gone",
                                                      "milvor2 cascade add_slave gone", "milvor2 cascade add_slave s4"}
                                       << QStringList{"s4"} << QStringList{"unable to reconnect slave 'gone'"};
    }
    void slavesAreMatchedToTheBackup()
    {
        QFETCH(QStringList, connected);
        QFETCH(QStringList, backup);
        QFETCH(QStringList, scanned);
        QFETCH(QStringList, reachable);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, after);
        QFETCH(QStringList, events);
        TransferFixture f;
        QVERIFY(f.connect());
        SimFileTransfer::setConnectedSlaves(f.sim, connected);
        f.files.setScannedSlaves(scanned);
        f.files.setReachableSlaves(reachable);
        FullBackup b(f.io.get(), &f.versions);
        fillRestoreRecord(b);
        b.slaves = backup.toVector();

        // The restore runs without network settings and still returns true, even when a slave
        // could not be reconnected.
        QVERIFY(b.restoreToController(false));
        QCOMPARE(f.commands().filter(QRegularExpression("^milvor2 cascade ")), commands);
        QCOMPARE(SimFileTransfer::connectedSlaves(f.sim), after);
        QCOMPARE(f.events.texts(), events);
        // The refused add_scanned_slave shows its box; the quiet adds do not.
        QCOMPARE(f.boxes.boxes().size(), events.size());
    }

    void refusedStepsEndTheRestore_data()
    {
        // prefix names the command whose reply becomes an error, and @N@ in it is replaced with
        // the chunk count. lastCommand is the last command expected before the restore stops.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("lastCommand");
        QTest::newRow("domain refused") << "milvor2 set system domainname" << "milvor2 set system domainname lab.local";
        // The upload's chunk 2 is refused; in the command list withoutChunkTexts shows that
        // command's text as '...'.
        QTest::newRow("chunk refused") << "milvor2 set system upload @N@ 2" << "milvor2 set system upload @N@ 2 ...";
        QTest::newRow("delete refused") << "milvor2 config delete_config"
                                        << QString("milvor2 config delete_config config202601110930057");
        QTest::newRow("import refused") << "milvor2 set system import config __base"
                                        << "milvor2 set system import config __base";
        // An error reply to the second item query ends the restore before any import is sent.
        QTest::newRow("import item unreadable") << "milvor2 get system import item i02"
                                                << "milvor2 get system import item i02";
    }
    void refusedStepsEndTheRestore()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, lastCommand);
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA}, standard.id);
        FullBackup b(f.io.get(), &f.versions);
        fillRestoreRecord(b);
        // Without slaves in the backup, the rows differ only in which command is refused.
        b.slaves.clear();
        const QString chunks = QString::number(chunksOf(b.configData));
        // More than two chunks are needed so that refusing chunk 2 stops the upload before its
        // end.
        QVERIFY(chunks.toInt() > 2);
        // QString::replace changes prefix in place, so the refused command names the real chunk
        // count; lastCommand is changed the same way below.
        f.sim.overrideReply(prefix.replace("@N@", chunks), "milvor2 err -9 \"refused\"");
        QVERIFY(!b.restoreToController(false));
        QCOMPARE(withoutChunkTexts(f.commands()).last(), lastCommand.replace("@N@", chunks));
        // A restore that stops early sends no global message.
        QCOMPARE(f.global.texts(), QStringList());
    }

    void uploadOf250Bytes()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        FullBackup b(f.io.get(), &f.versions);
        // The bytes take the values 0 to 249, and the upload splits them into three chunks. The
        // command at index 3 must be the prefix for chunk 3 of 3 followed by 67 characters.
        b.configData = QByteArray(250, '\0');
        for (int i = 0; i < 250; ++i)
            b.configData[i] = char(i);
        QCOMPARE(b.uploadConfigurations(), 0);
        QCOMPARE(withoutChunkTexts(f.commands()), uploadCommands(3));
        QCOMPARE(f.commands().at(3).size(), QString("milvor2 set system upload 3 3 ").size() + 67);
        QCOMPARE(f.files.uploaded(), b.configData);
    }

    void badValuesRefuseTheBackupBeforeAnyCommand_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // Each row sets one field. checkValues must give the expected answer and, when it refuses,
        // name that field in why. The rows cover blanks, semicolons, quotes, empty values and
        // trailing line breaks.
        QTest::newRow("host name with a blank") << "name" << "tracker b" << false;
        QTest::newRow("host name with a semicolon") << "name" << "a;b" << false;
        QTest::newRow("host name ending in a line break") << "name" << "tracker\n" << false;
        QTest::newRow("empty host name") << "name" << "" << false;
        QTest::newRow("host name too long") << "name" << QString(180, 'h') << false;
        // 199 - 28 gives 171 characters, which are accepted, while 180 are refused.
        QTest::newRow("host name at the limit") << "name" << QString(199 - 28, 'h') << true;
        QTest::newRow("net dhcp") << "net" << "dhcp" << true;
        QTest::newRow("net none") << "net" << "none" << true;
        // The accepted net values are dhcp, none, or 'ip' with address, mask and a gateway that
        // may be none. An ip value with only three parts, an octet of 256, an appended command and
        // the word static are refused.
        QTest::newRow("net ip, gateway none") << "net" << "ip 192.168.1.2 255.255.255.0 none" << true;
        QTest::newRow("net ip, three parts") << "net" << "ip 192.168.1.2 255.255.255.0" << false;
        QTest::newRow("net address 256") << "net" << "ip 192.168.1.256 255.255.255.0 none" << false;
        QTest::newRow("net gateway ending in a line break") << "net" << "ip 192.168.1.2 255.255.255.0 192.168.1.1\n" << false;
        QTest::newRow("net with a command") << "net" << "dhcp; reboot" << false;
        QTest::newRow("net static") << "net" << "static 10.0.0.2 255.0.0.0" << false;
        QTest::newRow("empty domain") << "domain" << "" << true;
        QTest::newRow("domain with quote") << "domain" << "a'b" << false;
        QTest::newRow("domain ending in a line break") << "domain" << "local\n" << false;
        QTest::newRow("name server none") << "nameServer" << "none" << true;
        // The name server accepts none but refuses a host name, while an empty domain is accepted.
        QTest::newRow("name server host") << "nameServer" << "dns.local" << false;
        QTest::newRow("time server underscore") << "ntpServer" << "ntp_1.local" << true;
        QTest::newRow("time server with blank") << "ntpServer" << "a b" << false;
        QTest::newRow("time server ending in a line break") << "ntpServer" << "ntp.local\n" << false;
        QTest::newRow("slave with blank") << "slave" << "s 1" << false;
    }
    void badValuesRefuseTheBackupBeforeAnyCommand()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // checkValues needs neither an I/O object nor versions, so both are null; a 'slave' row
        // falls through to the else branch below.
        FullBackup b(nullptr, nullptr);
        fillRestoreRecord(b);
        if (field == "name")
            b.name = value;
        else if (field == "net")
            b.net = value;
        else if (field == "domain")
            b.domain = value;
        else if (field == "nameServer")
            b.nameServer = value;
        else if (field == "ntpServer")
            b.ntpServer = value;
        else
            b.slaves = {value};
        QString why;
        QCOMPARE(b.checkValues(&why), accepted);
        if (!accepted)
            QCOMPARE(why, field);
    }

    void restoreOfABadBackupSendsNothing()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        FullBackup b(f.io.get(), &f.versions);
        fillRestoreRecord(b);
        b.name = "tracker b";
        // The blank in the host name is refused before the first command, so the simulator records
        // nothing.
        QVERIFY(!b.restoreToController(false));
        QCOMPARE(f.commands(), QStringList());
    }

    void compatibility_data()
    {
        QTest::addColumn<QString>("backupModel");
        QTest::addColumn<QString>("controllerModel");
        QTest::addColumn<int>("controllerMinor");
        QTest::addColumn<int>("systemMinor");
        QTest::addColumn<bool>("compatible");
        // The backup: controller version 1.4.2, system version 2.14.1.
        QTest::newRow("same") << "0" << "0" << 4 << 14 << true;
        // Newer minor versions on the controller are accepted, and older ones are refused. The
        // model must match: '10' or an empty model on the controller is refused even against a
        // backup model of '0'.
        QTest::newRow("newer controller and system") << "ZENTIQ" << "ZENTIQ" << 5 << 15 << true;
        QTest::newRow("older controller version") << "0" << "0" << 3 << 14 << false;
        QTest::newRow("older system version") << "0" << "0" << 4 << 13 << false;
        QTest::newRow("other model") << "0" << "ZENTIQ" << 4 << 14 << false;
        QTest::newRow("model text 10 never matches") << "0" << "10" << 4 << 14 << false;
        QTest::newRow("empty model never matches") << "0" << "" << 4 << 14 << false;
    }
    void compatibility()
    {
        QFETCH(QString, backupModel);
        QFETCH(QString, controllerModel);
        QFETCH(int, controllerMinor);
        QFETCH(int, systemMinor);
        QFETCH(bool, compatible);
        // The system version follows systemMinor and the controller version follows
        // controllerMinor. The protocol stays at 1.17.0 in every row.
        BackendVersions connected(VersionTriple(2, systemMinor, 1), VersionTriple(1, 17, 0),
                                  VersionTriple(1, controllerMinor, 2), controllerModel);
        FullBackup b(nullptr, &connected);
        b.ptVersion = VersionTriple(2, 14, 1);
        b.ctVersion = VersionTriple(1, 4, 2);
        b.systemModel = backupModel;
        QCOMPARE(b.isCompatible(), compatible);
    }

    // A controller's own backup, through the file, restores on it again.
    void backupOfAControllerRestoresOnIt()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // Hall A is active and net is dhcp, so the saved record holds three configurations and a
        // valid net value.
        f.files.setConfigurations({standard, hallA, studio}, hallA.id);
        f.sim.setParameter("system net", "dhcp");
        FullBackup saved(f.io.get(), &f.versions);
        QVERIFY(saved.readFromController());
        QTemporaryDir dir;
        QVERIFY(saved.writeToFile(dir.filePath("own.xml")));

        FullBackup loaded(f.io.get(), &f.versions);
        QVERIFY(loaded.readFromFile(dir.filePath("own.xml")));
        QVERIFY(loaded.isCompatible());
        // Only standard is left before the restore, so Hall A and Studio can only come from the
        // file that was read back.
        f.files.setConfigurations({standard}, standard.id);
        QVERIFY(loaded.restoreToController(true));
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id, studio.id}));
        // "standard" existed and was replaced by the backup's.
        QVERIFY(f.commands().contains("milvor2 config delete_config standard"));
    }
};

MILVOR2_TEST_MAIN(TestBackupController)
#include "tst_backupcontroller.moc"
