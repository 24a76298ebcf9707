/*
 * Drives the network settings page against a simulated controller and checks three things: what
 * the page reads, when it reports edits, and what applying those edits sends. Each test starts a
 * ControllerFixture, seeds simulator parameters, and builds a Network page for the master or for a
 * slave index. It calls update_and_exec to read, edits child widgets found by object name, and
 * queues box answers. It then calls applyChanges and compares the set commands, box titles and
 * texts, and event texts the fixture recorded. Clearing the received commands after a read keeps
 * read queries apart from what an apply sends. Data slots pair with _data tables that name fields,
 * typed texts and expected outcomes.
 */
#include "controllerfixture.h"
#include "networkpage.h"
#include "testmain.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include <memory>

// One network page against the simulated controller: what it reads, what
// counts as an edit, and the commands, boxes and events of applying it.
class TestNetworkPage : public QObject
{
    Q_OBJECT

private:
    // Finds a line edit of the page by object name through the fixture's child helper; tests pass
    // names such as lineEdit_ip or lineEdit_gateway.
    static QLineEdit *edit(Network &page, const char *name) { return child<QLineEdit>(page, name); }

    // Expected master confirmation box as title and text joined by '|', the form compared against
    // answerer.boxes() throughout.
    static const QString question()
    {
        return QStringLiteral("Network Settings|Changing the Controller settings will not only affect your profile but "
                              "global Controller settings. Your Controller may become unreachable with wrong IP "
                              "settings. \n\n Continue ?");
    }
    // Reboot box for the master; in masterSequences it follows address and name server edits but
    // not host name or domain edits alone.
    static QString rebootNotice()
    {
        return QStringLiteral("Information|Please reboot your Controller to activate the new IP settings.");
    }
    // Confirmation asked before a slave's address settings are sent; slaveMask shows a mask-only
    // edit goes out without it.
    static QString slaveQuestion()
    {
        return QStringLiteral("Warning|You intend to update the IP settings of the Cascaded System slave.\nThis action "
                              "removes the slave from the Cascaded System\nand there's a risk that the Controller "
                              "cannot be reached after reboot!");
    }
    // Reboot box for the slave page, expected only after a slave address command succeeded.
    static QString slaveRebootNotice()
    {
        return QStringLiteral("Information|Please reboot Cascaded System to activate the new IP settings.");
    }

    // The master page, read from a controller with a fixed address.
    static void readStatic(ControllerFixture &f, Network &page)
    {
        f.sim.setParameter("system net", "ip 10.0.0.5 255.0.0.0 10.0.0.1");
        f.sim.setParameter("system nameserver", "10.0.0.53");
        // Must follow the parameter setup, because what the page reads here is what hasChanges
        // later compares edits against.
        page.update_and_exec();
        // Forgets the read queries so later checks on commands() and sets() see only what an apply
        // sends.
        f.sim.clearReceived();
    }

    // The page of connected slave 1 at 10.0.0.7, read.
    static std::unique_ptr<Network> readSlave(ControllerFixture &f, const QString &net)
    {
        // Registers slave 1 before the fixture starts; net is the slave's address setting in the
        // same form as the master's system net reply.
        f.addSlave(1, "10.0.0.7", "yes", "slave-b", "b.local", net);
        // A failed start yields null, which each caller catches with QVERIFY(slave) before
        // dereferencing.
        if (!f.start())
            return nullptr;
        // The last constructor argument selects slave index 1 where other tests pass
        // Network::Master.
        std::unique_ptr<Network> page(new Network(f.io.get(), nullptr, &f.versions, 1));
        page->update_and_exec();
        f.sim.clearReceived();
        return page;
    }

    // Queues one answer per entry, in order, for the boxes the next step opens; an entry names the
    // button pressed, such as OK or Cancel.
    static void answer(ControllerFixture &f, const QStringList &buttons)
    {
        for (const QString &b : buttons)
            f.answerer.then(f.answerer.box(b));
    }

private slots:
    // Checks each field read from a master with a fixed address, including MAC and CPU
    // temperature, and that an unedited page applies without effect.
    void readsTheMaster()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        f.sim.setParameter("system hostname", "tracker-7");
        f.sim.setParameter("system domainname", "lab.local");
        // The first number of this reply becomes the current reading, shown as '55 °C'.
        f.sim.setParameter("system temperature_cpu", "55 61 85");
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        QCOMPARE(edit(page, "lineEdit_hostname")->text(), QStringLiteral("tracker-7"));
        QCOMPARE(edit(page, "lineEdit_domain")->text(), QStringLiteral("lab.local"));
        QVERIFY(!child<QCheckBox>(page, "checkBox_dhcp")->isChecked());
        QCOMPARE(edit(page, "lineEdit_ip")->text(), QStringLiteral("10.0.0.5"));
        QCOMPARE(edit(page, "lineEdit_mask")->text(), QStringLiteral("255.0.0.0"));
        QCOMPARE(edit(page, "lineEdit_gateway")->text(), QStringLiteral("10.0.0.1"));
        QCOMPARE(edit(page, "lineEdit_nameserver")->text(), QStringLiteral("10.0.0.53"));
        // No MAC parameter is set in this test, so this value comes from the fixture's simulator
        // as started.
        QCOMPARE(edit(page, "lineEdit_ethernet")->text(), QStringLiteral("00:1B:2C:3D:4E:5F"));
        QCOMPARE(edit(page, "lineEdit_cpuTemp")->text(), QString::fromUtf8("55 °C"));
        QVERIFY(edit(page, "lineEdit_ip")->isEnabled());
        QVERIFY(!child<QFrame>(page, "frame_cpuTemp")->isHidden());
        QVERIFY(!page.hasChanges());
        // Nothing edited: nothing is asked or sent.
        QVERIFY(page.applyChanges());
        // Empty because readStatic cleared the read queries and the apply added none.
        QVERIFY(f.sim.commands().isEmpty());
        QVERIFY(f.answerer.seenTitles().isEmpty());
    }

    // Rows pair a system net reply and an ethernet_ip reply with the expected fields. Under dhcp,
    // address, mask and gateway come from ethernet_ip, a gateway of 'none' shows empty, and a
    // reply of one word leaves all three empty. With a fixed address they come from the net reply
    // itself. The name server is read separately and appears in every row.
    void readsAddressModes_data()
    {
        QTest::addColumn<QString>("net");          // "@error": the query fails
        QTest::addColumn<QString>("ethernetIp");
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<QStringList>("fields");   // address, mask, gateway, name server
        // Mask field state: off under dhcp and for 'none', on for a fixed address and also when
        // the net query fails.
        QTest::addColumn<bool>("maskEnabled");
        QTest::newRow("dhcp") << "dhcp" << "10.1.2.3 255.255.0.0 10.1.0.1" << true
                              << QStringList{"10.1.2.3", "255.255.0.0", "10.1.0.1", "10.0.0.53"} << false;
        QTest::newRow("dhcp without gateway") << "dhcp" << "10.1.2.3 255.255.0.0 none" << true
                                              << QStringList{"10.1.2.3", "255.255.0.0", "", "10.0.0.53"} << false;
        QTest::newRow("dhcp, short address reply") << "dhcp" << "10.1.2.3" << true << QStringList{"", "", "", "10.0.0.53"}
                                                   << false;
        QTest::newRow("fixed, no gateway") << "ip 10.0.0.5 255.0.0.0 none" << "" << false
                                           << QStringList{"10.0.0.5", "255.0.0.0", "", "10.0.0.53"} << true;
        QTest::newRow("none") << "none" << "" << false << QStringList{"", "", "", "10.0.0.53"} << false;
        // A failed net query leaves the address fields empty but editable, unlike the 'none' row.
        QTest::newRow("query fails") << "@error" << "" << false << QStringList{"", "", "", "10.0.0.53"} << true;
    }
    void readsAddressModes()
    {
        QFETCH(QString, net);
        QFETCH(QString, ethernetIp);
        QFETCH(bool, dhcp);
        QFETCH(QStringList, fields);
        QFETCH(bool, maskEnabled);
        ControllerFixture f;
        QVERIFY(f.start());
        // refuse makes the simulator answer this query with an error instead of a value.
        if (net == "@error")
            f.refuse("system net");
        else
            f.sim.setParameter("system net", net);
        // Set in every row, empty for non-DHCP rows, whose fields then come only from the net
        // reply.
        f.sim.setParameter("system ethernet_ip", ethernetIp);
        f.sim.setParameter("system nameserver", "10.0.0.53");
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        QCOMPARE(child<QCheckBox>(page, "checkBox_dhcp")->isChecked(), dhcp);
        QCOMPARE((QStringList{edit(page, "lineEdit_ip")->text(), edit(page, "lineEdit_mask")->text(),
                              edit(page, "lineEdit_gateway")->text(), edit(page, "lineEdit_nameserver")->text()}),
                 fields);
        QCOMPARE(edit(page, "lineEdit_mask")->isEnabled(), maskEnabled);
        // Whatever the address mode, a freshly read page reports no edits.
        QVERIFY(!page.hasChanges());
    }

    // Older controllers: no address frames below 0.13, no temperature below
    // 1.22, no address while DHCP runs below 1.21.
    void olderControllers()
    {
        ControllerFixture f;
        // At 0.12 the read sends only the host name and domain queries, as the command list below
        // shows.
        f.versions.protocolVersion = VersionTriple(0, 12, 0);
        QVERIFY(f.start());
        Network old(f.io.get(), nullptr, &f.versions, Network::Master);
        // This old version makes update_and_exec return -1, while the slave read in readsASlave
        // returns 0.
        QCOMPARE(old.update_and_exec(), -1);
        QVERIFY(child<QFrame>(old, "frame_ext_menu")->isHidden());
        QVERIFY(child<QFrame>(old, "frame_ext_menu_2")->isHidden());
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 get system hostname", "milvor2 get system domainname"}));
        typeInto(edit(old, "lineEdit_hostname"), "renamed");
        // A host name edit still applies on the old version: one confirmation, then a plain set
        // command.
        answer(f, {"OK"});
        QVERIFY(old.applyChanges());
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname renamed"});

        // 1.21 shows the address frames but is below the 1.22 temperature limit; under dhcp it
        // already queries ethernet_ip.
        f.versions.protocolVersion = VersionTriple(1, 21, 0);
        f.sim.setParameter("system net", "dhcp");
        // Drops the first page's commands so the checks below see only the second page's read.
        f.sim.clearReceived();
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        QVERIFY(child<QFrame>(page, "frame_cpuTemp")->isHidden());
        QVERIFY(!f.sim.commands().contains("milvor2 get system temperature_cpu"));
        QVERIFY(f.sim.commands().contains("milvor2 get system ethernet_ip"));
    }

    // Rows map a temperature reply to the two shown readings, their style sheets and the
    // not-supported label. The first number is the current reading and the second the maximum,
    // each cut to its whole part, so 70.6 shows as 70. In these rows 70 gets khaki, 78 orange and
    // 80 red, while 55 and 61 keep no style. A current value of 0 or a failed query empties both
    // readings and shows the notice.
    void cpuTemperature_data()
    {
        QTest::addColumn<QString>("reply");   // "@error": the query fails
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("currentStyle");
        QTest::addColumn<QString>("maximumStyle");
        QTest::addColumn<QString>("notice");
        // Full style sheet strings, because the test compares styleSheet() text exactly.
        const QString khaki = "QLineEdit { background-color: khaki; }";
        const QString orange = "QLineEdit { background-color: orange; }";
        const QString red = "QLineEdit { background-color: red; }";
        const QString c = QString::fromUtf8(" °C");
        QTest::newRow("normal") << "55 61 85" << "55" + c << "61" + c << "" << "" << "";
        QTest::newRow("khaki and orange") << "70.6 78 85" << "70" + c << "78" + c << khaki << orange << "";
        QTest::newRow("red maximum") << "61 80 85" << "61" + c << "80" + c << "" << red << "";
        QTest::newRow("zero value") << "0 61 85" << "" << "" << "" << "" << "not supported";
        QTest::newRow("query fails") << "@error" << "" << "" << "" << "" << "not supported";
    }
    void cpuTemperature()
    {
        QFETCH(QString, reply);
        QFETCH(QString, current);
        QFETCH(QString, maximum);
        QFETCH(QString, currentStyle);
        QFETCH(QString, maximumStyle);
        QFETCH(QString, notice);
        ControllerFixture f;
        QVERIFY(f.start());
        if (reply == "@error")
            f.refuse("system temperature_cpu");
        else
            f.sim.setParameter("system temperature_cpu", reply);
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        QCOMPARE(edit(page, "lineEdit_cpuTemp")->text(), current);
        QCOMPARE(edit(page, "lineEdit_maxCpuTemp")->text(), maximum);
        QCOMPARE(edit(page, "lineEdit_cpuTemp")->styleSheet(), currentStyle);
        QCOMPARE(edit(page, "lineEdit_maxCpuTemp")->styleSheet(), maximumStyle);
        QCOMPARE(child<QLabel>(page, "label_cpuTempNotSupportet")->text(), notice);
        // Only the failed query logs an event; a zero reading shows the notice without one.
        QCOMPARE(f.eventTexts().contains("Error: Unable to get info CPU temperature"), reply == "@error");
    }

    // While shown the page polls the temperature every 10 s; a reading
    // follows the controller.
    void temperaturePolledWhileShown()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        page.show();
        // Changed after the read, so 81 can only reach the field through a later poll.
        f.sim.setParameter("system temperature_cpu", "81 82 85");
        // The 15 s timeout exceeds the 10 s poll period, so at least one poll falls inside the
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(edit(page, "lineEdit_cpuTemp")->text(), QString::fromUtf8("81 °C"), 15000);
    }

    void macFailureIsReported()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // The MAC query fails while the other queries answer normally.
        f.refuse("system ethernet_mac");
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        // The field stays empty and the failure appears as an event instead.
        QCOMPARE(edit(page, "lineEdit_ethernet")->text(), QString());
        QVERIFY(f.eventTexts().contains("Error: Unable to get info ethernet MAC"));
    }

    // Master edits: the commands sent and the boxes, in order.
    void masterSequences_data()
    {
        QTest::addColumn<QString>("field");   // object name; "dhcp" toggles the box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("boxes");
        // The name server goes out alone, without a net command, yet still brings the reboot box.
        QTest::newRow("only the name server")
            << "lineEdit_nameserver" << "10.0.0.54" << QStringList{"milvor2 set system nameserver 10.0.0.54"}
            << QStringList{question(), rebootNotice()};
        QTest::newRow("name server emptied")
            << "lineEdit_nameserver" << "" << QStringList{"milvor2 set system nameserver none"}
            << QStringList{question(), rebootNotice()};
        QTest::newRow("gateway emptied")
            << "lineEdit_gateway" << "" << QStringList{"milvor2 set system net ip 10.0.0.5 255.0.0.0 none"}
            << QStringList{question(), rebootNotice()};
        // An address edit resends the whole triple from readStatic with only the address replaced.
        QTest::newRow("address")
            << "lineEdit_ip" << "10.0.0.9" << QStringList{"milvor2 set system net ip 10.0.0.9 255.0.0.0 10.0.0.1"}
            << QStringList{question(), rebootNotice()};
        QTest::newRow("to DHCP") << "dhcp" << "" << QStringList{"milvor2 set system net dhcp"}
                                 << QStringList{question(), rebootNotice()};
        // Name edits bring the confirmation but no reboot box; the domain is sent in single
        // quotes, the host name without.
        QTest::newRow("host name") << "lineEdit_hostname" << "tracker-8" << QStringList{"milvor2 set system hostname tracker-8"}
                                   << QStringList{question()};
        QTest::newRow("domain") << "lineEdit_domain" << "lab.example"
                                << QStringList{"milvor2 set system domainname 'lab.example'"} << QStringList{question()};
    }
    void masterSequences()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, boxes);
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        if (field == "dhcp")
            child<QCheckBox>(page, "checkBox_dhcp")->setChecked(true);
        else
            typeInto(edit(page, qPrintable(field)), text);
        QVERIFY(page.hasChanges());
        // Two OK answers cover the rows with two boxes; rows with a name edit expect only the
        // question in boxes().
        answer(f, {"OK", "OK"});
        QVERIFY(page.applyChanges());
        QCOMPARE(f.sets(), sent);
        QCOMPARE(f.answerer.boxes(), boxes);
        // A successful apply logs no event.
        QVERIFY(f.eventTexts().isEmpty());
    }

    // From DHCP to a fixed address with the address the DHCP server gave
    // and no gateway.
    void dhcpToStaticWithoutGateway()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        f.sim.setParameter("system net", "dhcp");
        // The lease values fill address, mask and gateway; unchecking DHCP then keeps them as the
        // fixed address.
        f.sim.setParameter("system ethernet_ip", "10.1.2.3 255.255.0.0 10.1.0.1");
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        f.sim.clearReceived();
        QVERIFY(!page.hasChanges());
        // Unchecking DHCP enables the gateway field, which under DHCP is disabled like the mask.
        child<QCheckBox>(page, "checkBox_dhcp")->setChecked(false);
        QVERIFY(edit(page, "lineEdit_gateway")->isEnabled());
        typeInto(edit(page, "lineEdit_gateway"), "");
        answer(f, {"OK", "OK"});
        QVERIFY(page.applyChanges());
        // Address and mask come from the lease, and the emptied gateway is sent as none.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system net ip 10.1.2.3 255.255.0.0 none"});
        QCOMPARE(f.answerer.boxes(), (QStringList{question(), rebootNotice()}));
    }

    // DHCP stays on: host name edits go out, no address command.
    void dhcpKeptSendsNoAddress()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        // No ethernet_ip is seeded; with DHCP left checked, no net command is built from the
        // address fields.
        f.sim.setParameter("system net", "dhcp");
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        page.update_and_exec();
        f.sim.clearReceived();
        typeInto(edit(page, "lineEdit_hostname"), "tracker-9");
        answer(f, {"OK"});
        QVERIFY(page.applyChanges());
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname tracker-9"});
        // Only the confirmation: a name edit alone brings no reboot box.
        QCOMPARE(f.answerer.boxes(), QStringList{question()});
    }

    // Every address text is checked before the first address command, so a
    // refusal leaves the controller's address as it was. Host name edits
    // go out before.
    void refusedAddresses_data()
    {
        // field is the widget edited last; box is the warning expected right after the
        // confirmation.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        // Rows cover an octet above 255, too many and too few octets, an empty address, a short
        // mask, and failing gateway and name server texts.
        QTest::newRow("300 in the address")
            << "lineEdit_ip" << "192.168.1.300" << "Warning|'192.168.1.300' is not a valid IPv4 address.";
        QTest::newRow("five numbers") << "lineEdit_ip" << "1.2.3.4.5" << "Warning|'1.2.3.4.5' is not a valid IPv4 address.";
        QTest::newRow("three numbers") << "lineEdit_ip" << "1.2.3" << "Warning|'1.2.3' is not a valid IPv4 address.";
        QTest::newRow("empty address") << "lineEdit_ip" << "" << "Warning|'' is not a valid IPv4 address.";
        QTest::newRow("mask") << "lineEdit_mask" << "255.255.0" << "Warning|'255.255.0' is not a valid subnet mask.";
        // Gateway and name server warnings carry their own titles and allow an empty field, which
        // the address warning does not.
        QTest::newRow("gateway") << "lineEdit_gateway" << "10.0.0"
                                 << "Warning gateway|'10.0.0' is not a valid IPv4 address. Please enter a valid IPv4 "
                                    "address into the 'gateway' field or leave it empty.";
        QTest::newRow("name server after an address edit")
            << "lineEdit_nameserver" << "10.0.0.530"
            << "Warning nameserver|'10.0.0.530' is not a valid IPv4 address. Please enter a valid IPv4 address into "
               "the 'nameserver' field or leave it empty.";
    }
    void refusedAddresses()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, box);
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        // The host name edit comes first so the test can show it was sent before the address check
        // failed.
        typeInto(edit(page, "lineEdit_hostname"), "tracker-8");
        // Rows for other fields also edit the address, so a net command would be due if every
        // check passed.
        if (field != "lineEdit_ip")
            typeInto(edit(page, "lineEdit_ip"), "10.0.0.9");
        typeInto(edit(page, qPrintable(field)), text);
        answer(f, {"OK", "OK"});
        QVERIFY(!page.applyChanges());
        // Only the host name went out; no net or name server command follows a refused text.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname tracker-8"});
        QCOMPARE(f.answerer.boxes(), (QStringList{question(), box}));
    }

    // An address text of any length is refused by the check, without a
    // command; a host name too long for a command is refused by the
    // connection and reported.
    void overlongTexts()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        // 300 characters of '1' is no address, so the check refuses it before any command is
        // built.
        typeInto(edit(page, "lineEdit_ip"), QString(300, QLatin1Char('1')));
        answer(f, {"OK", "OK"});
        QVERIFY(!page.applyChanges());
        // The host name was not edited in this step, so nothing was sent at all.
        QVERIFY(f.sets().isEmpty());

        // Rereading resets the page to the simulator's values and clears the recorded commands
        // again.
        readStatic(f, page);
        typeInto(edit(page, "lineEdit_hostname"), QString(190, QLatin1Char('h')));
        answer(f, {"OK"});
        QVERIFY(!page.applyChanges());
        // Nothing reached the simulator; the refusal is visible only as the event below.
        QVERIFY(f.sim.commands().isEmpty());
        QCOMPARE(f.eventTexts(), QStringList{"Error: Unable to set system hostname"});
    }

    // Cancel on the confirmation makes applyChanges return false before any set command is sent.
    void cancelledQuestionSendsNothing()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        typeInto(edit(page, "lineEdit_hostname"), "tracker-8");
        answer(f, {"Cancel"});
        QVERIFY(!page.applyChanges());
        QVERIFY(f.sim.commands().isEmpty());
    }

    // Each row makes one set command fail and names the event the page must log. refused is
    // matched as the start of the command after 'set', so 'system net ip' hits only the
    // fixed-address form and 'system net dhcp' only the DHCP form.
    void failedSetsAreReported_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("event");
        QTest::newRow("host name") << "lineEdit_hostname" << "tracker-8" << "system hostname"
                                   << "Error: Unable to set system hostname";
        QTest::newRow("domain") << "lineEdit_domain" << "x.local" << "system domainname"
                                << "Error: Unable to set system domainname";
        QTest::newRow("address") << "lineEdit_ip" << "10.0.0.9" << "system net ip" << "Error: Unable to set system net ip";
        QTest::newRow("name server") << "lineEdit_nameserver" << "10.0.0.54" << "system nameserver"
                                     << "Error: Unable to set system nameserver";
        QTest::newRow("dhcp") << "dhcp" << "" << "system net dhcp" << "Error: Unable to set system net dhcp";
    }
    void failedSetsAreReported()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        QFETCH(QString, event);
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        // overrideReply answers every command starting with this text with an error reply.
        f.sim.overrideReply("milvor2 set " + refused, "milvor2 err -5 \"refused\"");
        if (field == "dhcp")
            child<QCheckBox>(page, "checkBox_dhcp")->setChecked(true);
        else
            typeInto(edit(page, qPrintable(field)), text);
        // One OK for the confirmation; the error box is counted in f.boxes, separately from the
        // answerer.
        answer(f, {"OK"});
        QVERIFY(!page.applyChanges());
        QCOMPARE(f.eventTexts(), QStringList{event});
        // The connection's own box, and no reboot notice.
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.answerer.boxes(), QStringList{question()});
    }

    // An emptied field counts as an edit only while the page stays shown.
    void hiddenPageForgetsEmptiedFields()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        page.show();
        typeInto(edit(page, "lineEdit_gateway"), "");
        QVERIFY(page.hasChanges());
        page.hide();
        QVERIFY(!page.hasChanges());
        // A non-empty edit survives a show and hide, unlike the emptied gateway above.
        typeInto(edit(page, "lineEdit_gateway"), "10.0.0.2");
        page.show();
        page.hide();
        QVERIFY(page.hasChanges());
    }

    void emptyNames()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, Network::Master);
        readStatic(f, page);
        // Both checks return false while the fields hold the read names.
        QVERIFY(!page.checkHostnameEmpty());
        QVERIFY(!page.checkDomainEmpty());
        typeInto(edit(page, "lineEdit_hostname"), "");
        typeInto(edit(page, "lineEdit_domain"), "");
        // One answer per warning; each check opens its own box when its field is empty.
        answer(f, {"OK", "OK"});
        QVERIFY(page.checkHostnameEmpty());
        QVERIFY(page.checkDomainEmpty());
        QCOMPARE(f.answerer.boxes(),
                 (QStringList{"Warning|Hostname cannot be empty. Please enter a valid hostname.",
                              "Warning|Domain name cannot be empty. Please enter a valid name."}));
    }

    void readsASlave()
    {
        ControllerFixture f;
        // Slave 1 uses dhcp and slave 2 a fixed address, so the fixed fields below show the page
        // read index 2.
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        f.addSlave(2, "10.0.0.7", "yes", "slave-b", "b.local", "ip 10.0.0.7 255.255.255.0 10.0.0.1");
        QVERIFY(f.start());
        Network page(f.io.get(), nullptr, &f.versions, 2);
        // A slave read returns 0, unlike the -1 of an old master.
        QCOMPARE(page.update_and_exec(), 0);
        // The slave is named by its IP, which each later slave query carries.
        QCOMPARE(page.slaveName(), QByteArray("10.0.0.7"));
        QCOMPARE(edit(page, "lineEdit_hostname")->text(), QStringLiteral("slave-b"));
        QCOMPARE(edit(page, "lineEdit_domain")->text(), QStringLiteral("b.local"));
        QVERIFY(!child<QCheckBox>(page, "checkBox_dhcp")->isChecked());
        QCOMPARE(edit(page, "lineEdit_ip")->text(), QStringLiteral("10.0.0.7"));
        QCOMPARE(edit(page, "lineEdit_mask")->text(), QStringLiteral("255.255.255.0"));
        QCOMPARE(edit(page, "lineEdit_gateway")->text(), QStringLiteral("10.0.0.1"));
        // The slave page hides frame_ext_menu_2 and the temperature frame.
        QVERIFY(child<QFrame>(page, "frame_ext_menu_2")->isHidden());
        QVERIFY(child<QFrame>(page, "frame_cpuTemp")->isHidden());
        // The read asks the master for the connected slave, then sends three _slave queries with
        // its IP; no name server or temperature query is sent.
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 get cascade connected_slave d02",
                                                "milvor2 get system hostname_slave 10.0.0.7",
                                                "milvor2 get system domainname_slave 10.0.0.7",
                                                "milvor2 get system net_slave 10.0.0.7"}));
        QVERIFY(!page.hasChanges());
    }

    // The DHCP switch of a slave travels through the master: quiet, with
    // time for the slave to answer (here longer than the connection's
    // default). Applied once, the page waits for the cascade's reboot.
    void slaveToDhcp()
    {
        ControllerFixture f;
        // Longer than the connection's default of 2 s.
        f.sim.delayReply("milvor2 set system net_slave", 2500);
        // readSlave starts the fixture, so the delay is set before any command flows.
        std::unique_ptr<Network> slave = readSlave(f, "ip 10.0.0.7 255.255.255.0 none");
        QVERIFY(slave);
        Network &page = *slave;
        child<QCheckBox>(page, "checkBox_dhcp")->setChecked(true);
        answer(f, {"OK", "OK"});
        // Succeeds despite the 2.5 s delay, which exceeds the connection's default wait.
        QVERIFY(page.applyChanges());
        QCOMPARE(f.sets(), QStringList{"milvor2 set system net_slave 10.0.0.7 dhcp"});
        QCOMPARE(f.answerer.boxes(), (QStringList{slaveQuestion(), slaveRebootNotice()}));
        // After a successful address command the page moves its slave index to
        // Network::SlaveApplied.
        QCOMPARE(page.slaveIndex(), int(Network::SlaveApplied));
        // The simulator now holds dhcp for the slave, showing the command took effect.
        QCOMPARE(f.sim.parameter("system net_slave 10.0.0.7"), QStringLiteral("dhcp"));

        f.sim.clearReceived();
        // In the applied state the page still reports changes, yet applying again sends nothing.
        QVERIFY(page.hasChanges());
        QVERIFY(page.applyChanges());
        QVERIFY(f.sim.commands().isEmpty());
        // Still the two boxes of the first apply; the second apply asked nothing.
        QCOMPARE(f.answerer.boxes().size(), 2);
    }

    // The slave address commands open no connection box; their failures
    // are events, never announced as success.
    void slaveAddressFailures_data()
    {
        QTest::addColumn<bool>("toDhcp");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("event");
        QTest::newRow("dhcp") << true << "milvor2 set system net_slave 10.0.0.7 dhcp" << "Error: Unable to set system net dhcp";
        QTest::newRow("address") << false << "milvor2 set system net_slave 10.0.0.7 ip 10.0.0.8 255.255.255.0 none"
                                 << "Error: Unable to set system net ip";
    }
    void slaveAddressFailures()
    {
        QFETCH(bool, toDhcp);
        QFETCH(QString, sent);
        QFETCH(QString, event);
        ControllerFixture f;
        // Every set starting with this prefix fails, covering both the dhcp and the fixed-address
        // rows.
        f.sim.overrideReply("milvor2 set system net_slave", "milvor2 err -7 \"slave not reachable\"");
        std::unique_ptr<Network> slave = readSlave(f, "ip 10.0.0.7 255.255.255.0 none");
        QVERIFY(slave);
        Network &page = *slave;
        if (toDhcp)
            child<QCheckBox>(page, "checkBox_dhcp")->setChecked(true);
        else
            typeInto(edit(page, "lineEdit_ip"), "10.0.0.8");
        answer(f, {"OK"});
        QVERIFY(!page.applyChanges());
        QCOMPARE(f.sets(), QStringList{sent});
        QCOMPARE(f.eventTexts(), QStringList{event});
        // No connection box here, unlike the master failures in failedSetsAreReported.
        QVERIFY(f.boxes.boxes().isEmpty());
        QCOMPARE(f.answerer.boxes(), QStringList{slaveQuestion()});
        // A failed address command leaves the slave index at 1 instead of SlaveApplied.
        QCOMPARE(page.slaveIndex(), 1);
    }

    // Names go first; a refused confirmation sends nothing for the address.
    void slaveConfirmationRefused()
    {
        ControllerFixture f;
        std::unique_ptr<Network> slave = readSlave(f, "ip 10.0.0.7 255.255.255.0 none");
        QVERIFY(slave);
        Network &page = *slave;
        typeInto(edit(page, "lineEdit_hostname"), "slave-c");
        typeInto(edit(page, "lineEdit_domain"), "c.local");
        typeInto(edit(page, "lineEdit_ip"), "10.0.0.8");
        // Cancel answers the slave question, which comes only after both name commands.
        answer(f, {"Cancel"});
        QVERIFY(!page.applyChanges());
        QCOMPARE(f.sets(), (QStringList{"milvor2 set system hostname_slave 10.0.0.7 slave-c",
                                        "milvor2 set system domainname_slave 10.0.0.7 'c.local'"}));
        // The domain change reached the simulator even though the address was cancelled.
        QCOMPARE(f.sim.parameter("system domainname_slave 10.0.0.7"), QStringLiteral("c.local"));
        QCOMPARE(f.answerer.boxes(), QStringList{slaveQuestion()});
        // With the address cancelled the index stays 1.
        QCOMPARE(page.slaveIndex(), 1);
    }

    // A mask edit needs no confirmation but a reboot.
    void slaveMask()
    {
        ControllerFixture f;
        std::unique_ptr<Network> slave = readSlave(f, "ip 10.0.0.7 255.255.255.0 none");
        QVERIFY(slave);
        Network &page = *slave;
        typeInto(edit(page, "lineEdit_mask"), "255.255.0.0");
        answer(f, {"OK"});
        QVERIFY(page.applyChanges());
        // The mask edit resends the unchanged address and the none gateway with the new mask.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system net_slave 10.0.0.7 ip 10.0.0.7 255.255.0.0 none"});
        QCOMPARE(f.answerer.boxes(), QStringList{slaveRebootNotice()});
    }

    // A slave name failure stops before the address.
    void slaveNameFailure()
    {
        ControllerFixture f;
        f.sim.overrideReply("milvor2 set system hostname_slave", "milvor2 err -7 \"slave not reachable\"");
        std::unique_ptr<Network> slave = readSlave(f, "dhcp");
        QVERIFY(slave);
        Network &page = *slave;
        typeInto(edit(page, "lineEdit_hostname"), "slave-c");
        typeInto(edit(page, "lineEdit_domain"), "c.local");
        // No answers are queued, since the host name failure comes before the domain and the
        // address question.
        QVERIFY(!page.applyChanges());
        // The domain command never goes out after the host name failure.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname_slave 10.0.0.7 slave-c"});
        // The event names the slave host name, unlike the master wording 'system hostname'.
        QCOMPARE(f.eventTexts(), QStringList{"Error: Unable to set slave hostname"});
    }
};

// Builds the test runner's main for this class; the moc include follows because Q_OBJECT is
// declared in this .cpp file.
MILVOR2_TEST_MAIN(TestNetworkPage)
#include "tst_networkpage.moc"
