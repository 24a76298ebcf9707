/*
 * Tests of Channel. Each data-driven slot pairs a _data table with a body that fetches its
 * columns. The bodies seed an OutputFixture's simulated controller through setOutputChannel or
 * setOutputTypes, then compare the recorded commands, the channel's getters and the posted event
 * texts with the table. Slots that need no controller build a Channel with a null manager and
 * drive its setters and model directly. The three static helpers build type entries, read the
 * identifier column and set check states by identifier, so tests can act on the model as the
 * operator would.
 */
#include "channel.h"
#include "outputfixture.h"
#include "testmain.h"

// The output channel against the simulated controller: what load reads,
// how the type table is built, and the exact commands of a commit.
class TestChannel : public QObject
{
    Q_OBJECT

private:
    // Every entry gets the description "<id> data" and is available; typeRows checks column 1
    // against that suffix, and loadCommands turns one entry unavailable afterwards.
    static QList<OutputTypeEntry> types(const QStringList &ids)
    {
        QList<OutputTypeEntry> out;
        for (const QString &id : ids)
            out << OutputTypeEntry{id, id + QStringLiteral(" data"), true};
        return out;
    }

    // Column 0 holds the identifier, so the result is the row order that setOutputTypes chose, not
    // the order of the list it was given.
    static QStringList rowTexts(Channel &channel)
    {
        QStringList out;
        for (int row = 0; row < channel.model()->rowCount(); ++row)
            out << channel.model()->item(row, 0)->text();
        return out;
    }

    // Sets every row whose identifier equals kind; a kind missing from the model changes nothing
    // and does not fail the test.
    static void check(Channel &channel, const QString &kind, bool on)
    {
        for (int row = 0; row < channel.model()->rowCount(); ++row)
            if (channel.model()->item(row, 0)->text() == kind)
                channel.model()->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

private slots:
    // Each row gives the controller's "output net" text for channel 2 and what load should make of
    // it. "none" and a failed read give port 5000 and no host. A port above 65535 or not a number
    // leaves 0, the port of a fresh channel (see setters), while the host is still taken. The ip
    // column is compared in dotted form, so a channel without an address shows 0.0.0.0.
    void loadsTheDestination_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<QString>("ip");

        QTest::newRow("none") << "none" << "" << 5000 << false << "0.0.0.0";
        QTest::newRow("udp") << "udp 10.0.0.7 6001" << "10.0.0.7" << 6001 << false << "10.0.0.7";
        QTest::newRow("multicast") << "multicast 239.1.1.1 7000" << "239.1.1.1" << 7000 << true << "239.1.1.1";
        QTest::newRow("port above 65535 left as it was") << "udp 10.0.0.7 70000" << "10.0.0.7" << 0 << false
                                                         << "10.0.0.7";
        QTest::newRow("port not a number") << "udp 10.0.0.7 x" << "10.0.0.7" << 0 << false << "10.0.0.7";
        QTest::newRow("read fails: none") << "" << "" << 5000 << false << "0.0.0.0";
    }

    void loadsTheDestination()
    {
        QFETCH(QString, net);
        OutputFixture f;
        // An empty net column stands for a refused read; Channel index 1 reads "ch02", so the
        // index is zero-based and the command number one-based.
        if (net.isEmpty())
            f.refuse(QStringLiteral("milvor2 get output net ch02"));
        else
            setOutputChannel(f.sim, 2, net, true);
        QVERIFY(f.start());
        Channel channel(f.io.get(), 1, &f.versions);
        QSignalSpy updated(&channel, &Channel::updated);
        channel.load();
        // load emits updated exactly once, also when the destination read fails.
        QCOMPARE(updated.count(), 1);
        QTEST(channel.host(), "host");
        QTEST(channel.port(), "port");
        QTEST(channel.multicast(), "multicast");
        QTEST(dottedAddress(channel.ip()), "ip");
        // Every seeded row passes true as the activity flag, "none" included, so only the refused
        // row loads as inactive.
        QVERIFY(channel.active() != net.isEmpty());
        // Loading is not an edit: the values read from the controller leave isModified false.
        QVERIFY(!channel.isModified());
    }

    // Preferred identifiers come first in their fixed order, then the rest in the order the
    // controller reported them. Example, first row: reported {2dmon, 6d, fr, 6dj}; fr and 6d are
    // preferred and become rows 0 and 1, then 2dmon and 6dj follow as reported, so 2dmon sits at
    // row 2, the one listed as hidden.
    void typeRows_data()
    {
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("hidden");

        QTest::newRow("preferred first, 2dmon hidden")
            << QStringList{"2dmon", "6d", "fr", "6dj"} << QStringList{"fr", "6d", "2dmon", "6dj"} << QList<int>{2};
        QTest::newRow("fewer than the preferred list")
            << QStringList{"6d", "gl", "6dj"} << QStringList{"6d", "gl", "6dj"} << QList<int>{};
        QTest::newRow("whole preferred order, others in the controller's order")
            << QStringList{"x2", "6df", "glcal", "gl", "6dmtr", "6dmt", "6df2", "3d", "6d", "6dcal", "ts", "fr", "x1"}
            << QStringList{"fr", "ts", "6dcal", "6d", "3d", "6df2", "6dmt", "6dmtr", "gl", "glcal", "6df", "x2", "x1"}
            << QList<int>{};
        QTest::newRow("none") << QStringList{} << QStringList{} << QList<int>{};
    }

    void typeRows()
    {
        QFETCH(QStringList, reported);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, hidden);
        // setOutputTypes works without a manager or versions, so the row order is tested apart
        // from any controller.
        Channel channel(nullptr, 0, nullptr);
        channel.setOutputTypes(types(reported));
        QCOMPARE(rowTexts(channel), rows);
        QCOMPARE(channel.hiddenRows(), hidden);
        QCOMPARE(channel.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identifier"));
        QCOMPARE(channel.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
        for (int row = 0; row < rows.size(); ++row) {
            const QStandardItem *id = channel.model()->item(row, 0);
            QVERIFY(id->isCheckable());
            QVERIFY(!id->isEditable());
            // Only "fr" is disabled, so the operator can neither check nor uncheck the frame
            // counter in the view.
            QCOMPARE(id->isEnabled(), id->text() != QLatin1String("fr"));
            QCOMPARE(channel.model()->item(row, 1)->text(), id->text() + QStringLiteral(" data"));
        }
    }

    // Types come with their descriptions (quotes removed) and availability;
    // a failing read is posted and the channel goes on.
    void queriesTheOutputTypes()
    {
        OutputFixture f;
        // The third field marks 6di as unavailable. Refusing the description read of t02
        // (one-based, the second type, 6d) drops 6d from the result, which leaves two entries, fr
        // and 6di, and the refused availability read keeps 6di in the list.
        setOutputTypes(f.sim, {{"fr", "\"frame counter\""}, {"6d", "\"6DOF\""}, {"6di", "\"inertial\"", false}});
        f.refuse(QStringLiteral("milvor2 get output type t02"));
        f.refuse(QStringLiteral("milvor2 get output available 6di"));
        QVERIFY(f.start());
        QList<OutputTypeEntry> found;
        // Returns 0 although two reads failed; the failures reach only the event display, in the
        // order the reads were made.
        QCOMPARE(Channel::queryOutputTypes(f.io.get(), &found), 0);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).id, QStringLiteral("fr"));
        QCOMPARE(found.at(0).description, QStringLiteral("frame counter"));
        QVERIFY(found.at(0).available);
        QCOMPARE(found.at(1).id, QStringLiteral("6di"));
        QVERIFY(!found.at(1).available);
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to get output type t02",
                                                "Error: Unable to get output availability of 6di"}));
        // With no manager the call returns -1 and also empties the list it was handed, which held
        // two entries before.
        QCOMPARE(Channel::queryOutputTypes(nullptr, &found), -1);
        QVERIFY(found.isEmpty());
    }

    void queriesTheMonitorAddress()
    {
        OutputFixture f;
        QVERIFY(f.start());
        // As the main program configures the monitor channel.
        QCOMPARE(f.io->setParameter("output net chmon udp my_ip %d", 5011), 0);
        // The controller names the address at which it reaches this computer.
        QCOMPARE(Channel::queryMonitorAddress(f.io.get()), QStringLiteral("127.0.0.1"));
        // A null manager gives an empty string, not an address.
        QCOMPARE(Channel::queryMonitorAddress(nullptr), QString());
    }

    // load reads the divisor only from protocol 1.6 and the selection only
    // of available types.
    void loadCommands_data()
    {
        // The expected lists are exact and in order: destination, activity, the divisor only at
        // minor 12, then one "active" query per available type. 6di is unavailable, so it is never
        // queried.
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1.12") << 12
                              << QStringList{"milvor2 get output net ch03", "milvor2 get output net_active ch03",
                                             "milvor2 get output net_divisor ch03",
                                             "milvor2 get output active ch03 fr", "milvor2 get output active ch03 6d"};
        QTest::newRow("1.5") << 5
                             << QStringList{"milvor2 get output net ch03", "milvor2 get output net_active ch03",
                                            "milvor2 get output active ch03 fr", "milvor2 get output active ch03 6d"};
    }

    void loadCommands()
    {
        QFETCH(int, minor);
        // Protocol 1.minor.3; channel index 2 reads "ch03", which is seeded with divisor 4 and
        // only 6d selected.
        OutputFixture f(VersionTriple(1, minor, 3));
        setOutputChannel(f.sim, 3, "udp 10.0.0.7 6001", true, 4, {"6d"});
        QVERIFY(f.start());
        Channel channel(f.io.get(), 2, &f.versions);
        QList<OutputTypeEntry> list = types({"fr", "6d", "6di"});
        list[2].available = false;
        channel.setOutputTypes(list);
        channel.load();
        QTEST(f.sim.commands(), "expected");
        // Below protocol 1.6 the divisor is never read, so it stays at its default 1 although the
        // controller holds 4.
        QCOMPARE(channel.divisor(), minor >= 6 ? 4 : 1);
        QVERIFY(channel.isTypeChecked("6d"));
        QVERIFY(!channel.isTypeChecked("fr"));
        // Row 1 is 6d, since fr comes first; its Qt::UserRole data records the loaded selection as
        // true, and with the check state matching it typesDiffer finds nothing.
        QCOMPARE(channel.model()->item(1, 0)->data(Qt::UserRole).toBool(), true);
        QVERIFY(!channel.typesDiffer());
    }

    // Failed reads post their messages and take the defaults.
    void loadFailures()
    {
        OutputFixture f;
        // Channel 1 holds a divisor of 3 and 6d selected, so every default checked below differs
        // from what a successful read would give.
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6001", true, 3, {"6d"});
        f.refuse(QStringLiteral("milvor2 get output net_divisor ch01"));
        f.refuse(QStringLiteral("milvor2 get output active ch01 6d"));
        f.refuse(QStringLiteral("milvor2 get output net_active ch01"));
        QVERIFY(f.start());
        Channel channel(f.io.get(), 0, &f.versions);
        channel.setOutputTypes(types({"6d"}));
        channel.load();
        QVERIFY(!channel.active());
        QCOMPARE(channel.divisor(), 1);
        QVERIFY(!channel.isTypeChecked("6d"));
        // Three reads fail but only two messages appear: the refused net_active read posts nothing
        // and leaves the channel inactive.
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to get value send data divisor",
                                                "Error: Unable to get output active of channel 1 and 6d"}));
    }

    // Example, "udp host": the activity flag goes first, then the destination with the host in
    // single quotes and the loaded port 5000, then the divisor. A host equal to the monitor
    // address set by setMyIp, or the local host name, is sent as the keyword my_ip instead. An
    // inactive channel sends only "no", whatever was edited. A checked type is sent before the
    // destination, and the unchanged destination is still sent after it.
    void commitCommands_data()
    {
        QTest::addColumn<QString>("net");       // as loaded
        QTest::addColumn<bool>("active");       // as edited
        QTest::addColumn<QString>("host");      // edited host, empty: unchanged
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<QString>("select");    // a type checked by the operator
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("expected");

        const QString loaded = QStringLiteral("udp 10.0.0.9 5000");
        // net_active is sent first even when nothing was edited, and with nothing edited it is the
        // only command.
        QTest::newRow("unchanged active") << loaded << true << "" << false << "" << 12
                                          << QStringList{"milvor2 set output net_active ch01 yes"};
        QTest::newRow("inactive sends only its flag") << loaded << false << "10.0.0.8" << false << "6d" << 12
                                                      << QStringList{"milvor2 set output net_active ch01 no"};
        QTest::newRow("udp host") << loaded << true << "10.0.0.8" << false << "" << 12
                                  << QStringList{"milvor2 set output net_active ch01 yes",
                                                 "milvor2 set output net ch01 udp '10.0.0.8' 5000",
                                                 "milvor2 set output net_divisor ch01 1"};
        QTest::newRow("monitor address is my_ip") << loaded << true << "127.0.0.77" << false << "" << 12
                                                  << QStringList{"milvor2 set output net_active ch01 yes",
                                                                 "milvor2 set output net ch01 udp my_ip 5000",
                                                                 "milvor2 set output net_divisor ch01 1"};
        QTest::newRow("local host name is my_ip") << loaded << true << "localhost" << false << "" << 12
                                                  << QStringList{"milvor2 set output net_active ch01 yes",
                                                                 "milvor2 set output net ch01 udp my_ip 5000",
                                                                 "milvor2 set output net_divisor ch01 1"};
        QTest::newRow("multicast") << loaded << true << "239.1.1.1" << true << "" << 12
                                   << QStringList{"milvor2 set output net_active ch01 yes",
                                                  "milvor2 set output net ch01 multicast '239.1.1.1' 5000",
                                                  "milvor2 set output net_divisor ch01 1"};
        QTest::newRow("a type, then the destination") << loaded << true << "" << false << "6d" << 12
                                                      << QStringList{"milvor2 set output net_active ch01 yes",
                                                                     "milvor2 set output active ch01 6d yes",
                                                                     "milvor2 set output net ch01 udp '10.0.0.9' 5000",
                                                                     "milvor2 set output net_divisor ch01 1"};
        QTest::newRow("no divisor below 1.6") << loaded << true << "10.0.0.8" << false << "" << 5
                                              << QStringList{"milvor2 set output net_active ch01 yes",
                                                             "milvor2 set output net ch01 udp '10.0.0.8' 5000"};
        QTest::newRow("activated from none") << "none" << true << "10.0.0.8" << false << "" << 12
                                             << QStringList{"milvor2 set output net_active ch01 yes",
                                                            "milvor2 set output net ch01 udp '10.0.0.8' 5000",
                                                            "milvor2 set output net_divisor ch01 1"};
    }

    void commitCommands()
    {
        QFETCH(QString, net);
        QFETCH(bool, active);
        QFETCH(QString, host);
        QFETCH(bool, multicast);
        QFETCH(QString, select);
        QFETCH(int, minor);
        OutputFixture f(VersionTriple(1, minor, -1));
        setOutputChannel(f.sim, 1, net, net != QLatin1String("none"));
        QVERIFY(f.start());
        Channel channel(f.io.get(), 0, &f.versions);
        channel.setMyIp("127.0.0.77");
        channel.setHostName("localhost");
        channel.setDomainName("localdomain");
        channel.setOutputTypes(types({"fr", "6d"}));
        channel.load();
        // Drops the load's reads so that only the commit's commands are compared.
        f.sim.clearReceived();

        // committingChanges is emitted once per commit, inactive channels included.
        QSignalSpy committing(&channel, &Channel::committingChanges);
        channel.setActive(active);
        if (!host.isEmpty())
            channel.setHost(host);
        // Called on every row; setting the loaded value (false for "udp") counts as no edit, as
        // "unchanged active" shows.
        channel.setMulticast(multicast);
        if (!select.isEmpty())
            check(channel, select, true);
        channel.commit();
        QCOMPARE(committing.count(), 1);
        QTEST(f.sim.commands(), "expected");
        // The simulated controller accepts every command here, so no error text may appear.
        QVERIFY(f.events.texts().isEmpty());
        // A commit that reached its end leaves nothing modified; an inactive
        // channel keeps its edits for the next commit.
        QCOMPARE(channel.isModified(), !active && (!host.isEmpty() || !select.isEmpty()));
    }

    // A text matches the monitor address, the bare host name or "host.domain". "ws." with an empty
    // domain does not match, and an empty text never matches even an empty host name.
    void isThisComputer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("domainName");
        QTest::addColumn<bool>("result");
        QTest::newRow("monitor address") << "192.168.4.2" << "ws" << "lab" << true;
        QTest::newRow("host name") << "ws" << "ws" << "lab" << true;
        QTest::newRow("host and domain") << "ws.lab" << "ws" << "lab" << true;
        QTest::newRow("other") << "ws2" << "ws" << "lab" << false;
        QTest::newRow("no domain") << "ws." << "ws" << "" << false;
        QTest::newRow("empty host name never matches empty text") << "" << "" << "" << false;
    }

    void isThisComputer()
    {
        QFETCH(QString, text);
        Channel channel(nullptr, 0, nullptr);
        channel.setMyIp("192.168.4.2");
        QFETCH(QString, hostName);
        QFETCH(QString, domainName);
        channel.setHostName(hostName);
        channel.setDomainName(domainName);
        QTEST(channel.isThisComputer(text), "result");
    }

    void setters()
    {
        Channel channel(nullptr, 0, nullptr);
        channel.setPort(5000);
        QVERIFY(channel.isModified());
        // An empty type list must be accepted without a controller.
        channel.setOutputTypes({});
        Channel fresh(nullptr, 1, nullptr);
        fresh.setPort(-1);
        fresh.setPort(65536);
        fresh.setDataDivisor(0);
        fresh.setDataDivisor(-2);
        fresh.setActive(false);
        fresh.setMulticast(false);
        QVERIFY(!fresh.isModified());
        QCOMPARE(fresh.port(), 0);
        QCOMPARE(fresh.divisor(), 1);
        fresh.setIp(0x0A000107);
        QCOMPARE(fresh.host(), QStringLiteral("10.0.1.7"));
        QCOMPARE(fresh.ip(), 0x0A000107u);
        QVERIFY(fresh.isModified());
    }

    // Host and port decide, the multicast flag does not; a pair with one inactive channel never
    // shares a destination.
    void sameDestination()
    {
        Channel a(nullptr, 0, nullptr), b(nullptr, 1, nullptr);
        for (Channel *c : {&a, &b}) {
            c->setHost("10.0.0.7");
            c->setPort(5000);
            c->setActive(true);
        }
        b.setMulticast(true);
        QVERIFY(Channel::sameDestination(a, b));
        b.setPort(5001);
        QVERIFY(!Channel::sameDestination(a, b));
        b.setPort(5000);
        b.setActive(false);
        QVERIFY(!Channel::sameDestination(a, b));
    }

    // The data thread sees the selection through a copy that follows the
    // model: the operator's check, a reload of the types.
    void selectionCopyFollowsTheModel()
    {
        Channel channel(nullptr, 0, nullptr);
        channel.setOutputTypes(types({"fr", "6d"}));
        // Newly set types start unchecked; a check shows at once through isKindSelected, and
        // setting the types again resets the copy to unchecked.
        QVERIFY(!channel.isKindSelected("6d"));
        check(channel, "6d", true);
        QVERIFY(channel.isKindSelected("6d"));
        QVERIFY(!channel.isKindSelected("fr"));
        QVERIFY(channel.typesDiffer());
        channel.setOutputTypes(types({"fr", "6d"}));
        QVERIFY(!channel.isKindSelected("6d"));
    }

    // Index 4 addresses "ch05". Both commands go out although the second is refused; the refusal
    // posts one error, and the channel still ends inactive.
    void activationOnTheController()
    {
        OutputFixture f;
        f.refuse(QStringLiteral("milvor2 set output net_active ch05 no"));
        QVERIFY(f.start());
        Channel channel(f.io.get(), 4, &f.versions);
        channel.setActiveOnController(true);
        channel.setActiveOnController(false);
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 set output net_active ch05 yes",
                                                "milvor2 set output net_active ch05 no"}));
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to deactivate channel"});
        QVERIFY(!channel.active());
    }
};

MILVOR2_TEST_MAIN(TestChannel)
#include "tst_channel.moc"
