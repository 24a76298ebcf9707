/*
 * Tests of NetworkDialog and ChannelWidget. A dialog test seeds an OutputFixture with
 * setOutputChannel and constructs the dialog, which reads the controller at once. It then runs the
 * dialog through open, whose callback plays the operator inside the modal loop while queued
 * answers press buttons on the boxes that open meanwhile. Results come from the simulated
 * controller's recorded "set" commands, the answerer's box texts and the dialog's routing state.
 * Widget tests need no controller and call checkInput or updateFromChannel directly. The last test
 * routes real datagrams to a DatagramReceiver on loopback.
 */
#include "channelasrouter.h"
#include "channelwidget.h"
#include "datagramreceiver.h"
#include "modalanswerer.h"
#include "networkdialog.h"
#include "outputfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The output settings dialog against the simulated controller: opening,
// the conflict questions and the commit order of OK, the router switch, the
// input check, and routing the monitor channel's lines to a destination.
class TestNetworkDialog : public QObject
{
    Q_OBJECT

private:
    template <typename W>
    static W *child(QWidget *parent, const char *name)
    {
        // Searches all descendants by object name. A missing widget ends the whole run with
        // qFatal, since every caller would dereference the pointer at once.
        W *w = parent->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // Opens the dialog; acts plays the operator inside it and must close it
    // (press OK or Cancel). Returns the dialog's result.
    // answers: the buttons for the boxes that open meanwhile, in order.
    static int open(NetworkDialog &dialog, ModalAnswerer &answerer, const std::function<void()> &acts,
                    const QStringList &answers = QStringList())
    {
        // acts is queued first, so it runs on the first modal shown, the dialog itself; each
        // answer then presses a button on the next box, in the given order.
        answerer.then([&](QWidget *) { acts(); });
        for (const QString &answer : answers)
            answerer.then(answerer.box(answer));
        // Blocks in the dialog's event loop until acts or a box answer closes it, then returns the
        // dialog's result.
        return dialog.update_and_exec();
    }

    static void pressOk(NetworkDialog &dialog) { child<QPushButton>(&dialog, "pushButton_ok")->click(); }

    // One character per channel 1 to 5, '1' for "yes"; flags needs at least five characters.
    // Example: "01000" gives ch01 no, ch02 yes, ch03 no, ch04 no, ch05 no.
    static QStringList activeFlags(const QString &flags)
    {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << QStringLiteral("milvor2 set output net_active ch0%1 %2")
                       .arg(i + 1)
                       .arg(flags.at(i) == QLatin1Char('1') ? "yes" : "no");
        return out;
    }

private slots:
    // Nothing edited: each channel sends its activity only; no router command.
    void okUnchanged()
    {
        OutputFixture f;
        setOutputChannel(f.sim, 2, "udp 10.0.0.7 6000", true);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        // Constructing the dialog already queries the router switch, before it is shown.
        QVERIFY(f.commands().contains("milvor2 get output net_via_router"));
        QVERIFY(!dialog.isRouting());
        ModalAnswerer answerer;
        bool routerBoxEnabled = false;
        const int result = open(dialog, answerer, [&] {
            // Clearing inside acts drops the reads of update_and_exec, so only OK's commands
            // remain to compare.
            f.sim.clearReceived();
            routerBoxEnabled = child<QCheckBox>(&dialog, "checkBox_actAsRouter")->isEnabled();
            // Tab 1 is channel 2: tab indexes are zero-based, channel numbers one-based.
            QCOMPARE(dialog.tabWidget()->tabText(1), QStringLiteral("Channel 2"));
            pressOk(dialog);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(routerBoxEnabled);   // a channel is active
        // Even untouched, all five channels send their activity flag, and only channel 2's is
        // "yes".
        QCOMPARE(f.sets(), activeFlags("01000"));
        QVERIFY(answerer.boxes().isEmpty());
    }

    // Values the operator could not type (a port below 1024, a divisor
    // above 10) are shown as they are and never sent back on an untouched OK.
    void okUnchangedKeepsValuesOutsideTheRanges()
    {
        OutputFixture f;
        // Channel 3 gets port 514 and divisor 20, channel 4 port 0 with divisor 1, all values an
        // operator could not type.
        setOutputChannel(f.sim, 3, "udp 10.0.0.7 514", true, 20);
        setOutputChannel(f.sim, 4, "udp 10.0.0.8 0", true, 1);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        ModalAnswerer answerer;
        int shownPort = -1;
        int shownDivisor = -1;
        const int result = open(dialog, answerer, [&] {
            f.sim.clearReceived();
            // Page index 2 is channel 3.
            auto page = qobject_cast<ChannelWidget *>(dialog.tabWidget()->widget(2));
            shownPort = child<QSpinBox>(page, "spinBox_port")->value();
            shownDivisor = child<QSpinBox>(page, "spinBox_sendDataDivisor")->value();
            pressOk(dialog);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shownPort, 514);
        QCOMPARE(shownDivisor, 20);
        // Only the five flags go out, so the controller keeps 514 and 20, as the next two checks
        // read back.
        QCOMPARE(f.sets(), activeFlags("00110"));
        QCOMPARE(f.sim.parameter("output net ch03"), QStringLiteral("udp 10.0.0.7 514"));
        QCOMPARE(f.sim.parameter("output net_divisor ch03"), QStringLiteral("20"));
    }

    // Every text of the dialog and its first channel page shows whole.
    void textsShownWhole()
    {
        OutputFixture f;
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6000", true);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        ModalAnswerer answerer;
        QStringList clipped;
        bool saved = false;
        open(dialog, answerer, [&] {
            clipped = clippedTexts(&dialog);
            saved = saveScreenshot(&dialog, "outputsettings");
            // Cancel closes the dialog once the texts are measured and the screenshot saved.
            child<QPushButton>(&dialog, "pushButton_cancel")->click();
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    void noRouterBelow14()
    {
        // Protocol 1.3.9: the controller claims routing on, yet the dialog never reads the switch
        // and shows the box unchecked and disabled.
        OutputFixture f(VersionTriple(1, 3, 9));
        f.sim.setParameter("output net_via_router", "yes");
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6000", true);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        auto box = child<QCheckBox>(&dialog, "checkBox_actAsRouter");
        ModalAnswerer answerer;
        open(dialog, answerer, [&] {
            QVERIFY(!box->isChecked());
            QVERIFY(!box->isEnabled());
            // Even a box checked by other means sends nothing below 1.4.
            box->setChecked(true);
            pressOk(dialog);
        });
        QVERIFY(f.commands("milvor2 get output net_via_router").isEmpty());
        QVERIFY(f.sets("output net_via_router").isEmpty());
    }

    // sameDestination lists the channels seeded with one identical destination, and the questions
    // are "title|text". Pairs are asked with the lower channel first; "No" keeps the dialog open
    // and sends nothing, even after an earlier "Yes". Example: with channels 1 and 3 alike, "Yes"
    // turns channel 3 off, leaving flags "10000".
    void conflicts_data()
    {
        QTest::addColumn<QList<int>>("sameDestination");   // channel numbers
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("sets");

        const QString q = QStringLiteral("Conflicting channels|Channel %1 and %2 have same destination!\n\n"
                                         "Deactivate channel %2?");
        QTest::newRow("No sends nothing") << QList<int>{1, 3} << QStringList{"No"} << QStringList{q.arg(1).arg(3)}
                                          << QStringList{};
        QTest::newRow("Yes deactivates the second")
            << QList<int>{1, 3} << QStringList{"Yes"} << QStringList{q.arg(1).arg(3)} << activeFlags("10000");
        QTest::newRow("No on the second pair")
            << QList<int>{2, 4, 5} << QStringList{"Yes", "No"} << QStringList{q.arg(2).arg(4), q.arg(2).arg(5)}
            << QStringList{};
        // Two channels changed: all five off on the controller first.
        QTest::newRow("three alike") << QList<int>{2, 4, 5} << QStringList{"Yes", "Yes"}
                                     << QStringList{q.arg(2).arg(4), q.arg(2).arg(5)}
                                     << activeFlags("00000") + activeFlags("01000");
    }

    void conflicts()
    {
        QFETCH(QList<int>, sameDestination);
        QFETCH(QStringList, answers);
        OutputFixture f;
        for (int number : sameDestination)
            setOutputChannel(f.sim, number, "udp 10.0.0.7 6000", true);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        ModalAnswerer answerer;
        bool stillOpen = false;
        open(dialog, answerer, [&] {
            f.sim.clearReceived();
            pressOk(dialog);
            // After a "No" the dialog is still visible, so it is rejected here to end exec.
            stillOpen = dialog.isVisible();
            if (stillOpen)
                dialog.reject();
        }, answers);
        QTEST(answerer.boxes(), "questions");
        QTEST(f.sets(), "sets");
        QCOMPARE(stillOpen, answers.contains("No"));
    }

    void threeChangedChannelsGoOffFirst()
    {
        // Channels 1, 2 and 4 are active, each with its own host, so no conflict question opens.
        OutputFixture f;
        for (int number : {1, 2, 4})
            setOutputChannel(f.sim, number, QStringLiteral("udp 10.0.0.%1 6000").arg(number), true);
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        ModalAnswerer answerer;
        open(dialog, answerer, [&] {
            f.sim.clearReceived();
            for (int index : {0, 1, 3})
                child<QSpinBox>(dialog.channelWidget(index), "spinBox_port")->setValue(7000 + index);
            pressOk(dialog);
        });
        // With three channels changed, all five go off first; then each channel sends its flag,
        // and the active ones also send destination and divisor.
        QStringList expected = activeFlags("00000");
        for (int number : {1, 2, 3, 4, 5}) {
            const bool on = number != 3 && number != 5;
            expected << QStringLiteral("milvor2 set output net_active ch0%1 %2").arg(number).arg(on ? "yes" : "no");
            if (on)
                expected << QStringLiteral("milvor2 set output net ch0%1 udp '10.0.0.%1' %2").arg(number).arg(7000 + number - 1)
                         << QStringLiteral("milvor2 set output net_divisor ch0%1 1").arg(number);
        }
        QCOMPARE(f.sets(), expected);
    }

    void routerSwitch()
    {
        OutputFixture f;
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6000", true, 1, {"fr", "6d"});
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        auto box = child<QCheckBox>(&dialog, "checkBox_actAsRouter");
        ModalAnswerer answerer;
        open(dialog, answerer, [&] {
            f.sim.clearReceived();
            box->setChecked(true);
            pressOk(dialog);
        });
        // mid(5) skips the five activity flags; the router switch is the only command after them.
        QCOMPARE(f.sets().mid(5), QStringList{"milvor2 set output net_via_router yes"});
        QVERIFY(dialog.isRouting());
        QVERIFY(dialog.router(0)->isRouterActive());
        // Router 0 belongs to channel 1; only routers of active channels start.
        QVERIFY(!dialog.router(1)->isRouterActive());   // inactive channels stay off

        // Opening again reads the switch; untouched, OK sends no router command.
        open(dialog, answerer, [&] {
            QVERIFY(box->isChecked());
            f.sim.clearReceived();
            pressOk(dialog);
        });
        QVERIFY(f.sets("output net_via_router").isEmpty());

        // The refused "no" posts its error, yet the dialog still stops routing and the channel's
        // router goes off.
        f.refuse("milvor2 set output net_via_router no");
        open(dialog, answerer, [&] {
            f.sim.clearReceived();
            box->setChecked(false);
            pressOk(dialog);
        });
        QCOMPARE(f.sets("output net_via_router"), QStringList{"milvor2 set output net_via_router no"});
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to set value act as router"});
        QVERIFY(!dialog.isRouting());
        QVERIFY(!dialog.router(0)->isRouterActive());
    }

    void outputTypesChanged()
    {
        OutputFixture f;
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6000", true, 1, {"fr", "6d"});
        QVERIFY(f.start());
        {
            // Scoped so that this dialog is destroyed before the second one registers under the
            // same name; with routing off the message triggers no query.
            NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
            f.sim.clearReceived();
            QCOMPARE(f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged"), 0);
            QVERIFY(f.sim.commands().isEmpty());
        }
        f.sim.setParameter("output net_via_router", "yes");
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        QVERIFY(dialog.router(0)->isRouterActive());
        f.sim.clearReceived();
        // Only the exact text "OutputTypesChanged" acts; anything else leaves the controller
        // untouched.
        f.io->sendMessage("NetworkDialog", "Milvor2", 1, "Something else");
        QVERIFY(f.sim.commands().isEmpty());
        f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged");
        // The reread starts with the number of types and goes on to each channel's selection, and
        // routing stays on throughout.
        QCOMPARE(f.sim.commands().value(0), QStringLiteral("milvor2 get output number_of_types"));
        QVERIFY(f.sim.commands().contains("milvor2 get output active ch01 6d"));
        QVERIFY(dialog.router(0)->isRouterActive());
    }

    void checkInput_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("multicast");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("box");   // empty: none

        const QString t = QStringLiteral("Network Settings|");
        QTest::newRow("empty host") << "" << false << "Cancel" << false
                                    << t + "Invalid empty host for channel 2";
        QTest::newRow("LOCALHOST") << "LOCALHOST" << false << "Cancel" << false
                                   << t + "If you intend this computer to be the destination host of channel 2 please "
                                          "\nuse the 'this computer' check box instead of 'LOCALHOST'.";
        QTest::newRow("127.0.0.1") << "127.0.0.1" << false << "Cancel" << false
                                   << t + "If you intend this computer to be the destination host of channel 2 please "
                                          "\nuse the 'this computer' check box instead of '127.0.0.1'.";
        QTest::newRow("unicast 239.1.1.1") << "239.1.1.1" << false << "Cancel" << false
                                           << t + "Invalid host '239.1.1.1' for channel 2\nValid hosts don't include "
                                                  "multicast ip addresses\nfrom 224.0.0.0 to 239.255.255.255.";
        QTest::newRow("unicast 10.0.0.1") << "10.0.0.1" << false << "" << true << "";
        QTest::newRow("multicast 224.0.0.5") << "224.0.0.5" << true << "Cancel" << false
                                             << t + "Invalid multicast ip address '224.0.0.5' for channel 2\n"
                                                    "Multicast ip addresses are valid\nfrom 224.0.1.0 to 239.255.255.255.";
        QTest::newRow("multicast 224.0.1.0") << "224.0.1.0" << true << "" << true << "";
        QTest::newRow("multicast 10.0.0.1") << "10.0.0.1" << true << "Cancel" << false
                                            << t + "Invalid multicast ip address '10.0.0.1' for channel 2\n"
                                                   "Multicast ip addresses are valid\nfrom 224.0.1.0 to 239.255.255.255.";
        QTest::newRow("unresolvable, Ignore") << "bad..name" << false << "Ignore" << true
                                              << t + "Cannot resolve host name 'bad..name' for channel 2";
        QTest::newRow("unresolvable, Cancel") << "bad..name" << false << "Cancel" << false
                                              << t + "Cannot resolve host name 'bad..name' for channel 2";
    }

    void checkInput()
    {
        QFETCH(QString, host);
        QFETCH(bool, multicast);
        QFETCH(QString, answer);
        BackendVersions versions = currentBackendVersions();
        // Channel index 1 is named "channel 2" in the box texts.
        Channel channel(nullptr, 1, &versions);
        channel.setActive(true);
        ChannelWidget widget(nullptr, &channel, &versions);
        widget.updateFromChannel();
        child<QCheckBox>(&widget, "checkBox_multicast")->setChecked(multicast);
        child<QLineEdit>(&widget, "lineEdit_host")->setText(host);
        ModalAnswerer answerer;
        // With no answer expected, nothing is queued and no box may open.
        if (!answer.isEmpty())
            answerer.then(answerer.box(answer));
        QTEST(widget.checkInput(), "valid");
        QFETCH(QString, box);
        QCOMPARE(answerer.boxes(), box.isEmpty() ? QStringList() : QStringList{box});
    }

    // A controller on this machine reaches the front end at a loopback
    // address: "this computer" fills it in and OK takes it, as "my_ip";
    // the same address typed by hand is still refused.
    void thisComputerOnLoopback_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("this computer") << false;
        QTest::newRow("typed") << true;
    }

    void thisComputerOnLoopback()
    {
        QFETCH(bool, typed);
        OutputFixture f;
        f.sim.setParameter("output net chmon", "udp 127.0.0.1 50000");
        QVERIFY(f.start());
        NetworkDialog dialog(nullptr, f.io.get(), &f.versions);
        ModalAnswerer answerer;
        QString shown;
        bool stillOpen = false;
        const int result = open(dialog, answerer, [&] {
            f.sim.clearReceived();
            QWidget *page = dialog.channelWidget(0);
            child<QCheckBox>(page, "checkBox_active_channel")->setChecked(true);
            child<QSpinBox>(page, "spinBox_port")->setValue(6000);
            auto host = child<QLineEdit>(page, "lineEdit_host");
            if (typed) {
                host->setText("127.0.0.1");
                // QLineEdit::setText does not emit editingFinished, so the signal is invoked by
                // name to run the widget's handling of a typed host.
                QMetaObject::invokeMethod(host, "editingFinished");
            } else {
                child<QCheckBox>(page, "checkBox_my_ip")->setChecked(true);
            }
            shown = host->text();
            pressOk(dialog);
            stillOpen = dialog.isVisible();
            if (stillOpen)
                dialog.reject();
        }, typed ? QStringList{"Cancel"} : QStringList());
        QCOMPARE(shown, QStringLiteral("127.0.0.1"));
        if (typed) {
            QCOMPARE(answerer.boxes(),
                     QStringList{"Network Settings|If you intend this computer to be the destination host of channel 1 "
                                 "please \nuse the 'this computer' check box instead of '127.0.0.1'."});
            QVERIFY(stillOpen);
            // Cancel on the box stops the whole commit: not even the activity flags are sent.
            QVERIFY(f.sets().isEmpty());
            return;
        }
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY2(answerer.boxes().isEmpty(), qPrintable(answerer.boxes().join("; ")));
        QVERIFY2(f.sets().contains("milvor2 set output net ch01 udp my_ip 6000"), qPrintable(f.sets().join("\n")));
        QCOMPARE(f.sim.parameter("output net_active ch01"), QStringLiteral("yes"));
    }

    // An inactive channel passes whatever its host field holds.
    void inactiveChannelIsValid()
    {
        Channel channel(nullptr, 0, nullptr);
        // A fresh channel is inactive, and null versions are enough for the widget.
        ChannelWidget widget(nullptr, &channel, nullptr);
        widget.updateFromChannel();
        QVERIFY(widget.checkInput());
    }

    void thisComputerAndMulticast()
    {
        BackendVersions versions = currentBackendVersions();
        Channel channel(nullptr, 0, &versions);
        channel.setMyIp("127.0.0.77");
        channel.setHost("10.0.0.7");
        channel.setActive(true);
        ChannelWidget widget(nullptr, &channel, &versions);
        widget.updateFromChannel();
        auto host = child<QLineEdit>(&widget, "lineEdit_host");
        auto myIp = child<QCheckBox>(&widget, "checkBox_my_ip");
        auto multicast = child<QCheckBox>(&widget, "checkBox_multicast");
        // Checking "this computer" fills in the monitor address and locks the field;
        // flushChangesToChannel writes it into the channel.
        myIp->setChecked(true);
        QCOMPARE(host->text(), QStringLiteral("127.0.0.77"));
        QVERIFY(!host->isEnabled());
        widget.flushChangesToChannel();
        QVERIFY(channel.isThisComputer(channel.host()));

        // A name moves into the channel while multicast is on, and back.
        myIp->setChecked(false);
        host->setText("localhost");
        multicast->setChecked(true);
        // Switching to multicast clears the field, keeps the name in the channel and leaves "this
        // computer" unchecked; switching back restores the name.
        QVERIFY(!myIp->isChecked());
        QVERIFY(host->text().isEmpty());
        QCOMPARE(channel.host(), QStringLiteral("localhost"));
        multicast->setChecked(false);
        QCOMPARE(host->text(), QStringLiteral("localhost"));
    }

    void divisorNeeds16()
    {
        BackendVersions versions = currentBackendVersions();
        // At protocol 1.5.9 the port stays editable while the divisor spin box is disabled.
        versions.protocolVersion = VersionTriple(1, 5, 9);
        Channel channel(nullptr, 0, &versions);
        channel.setActive(true);
        ChannelWidget widget(nullptr, &channel, &versions);
        widget.updateFromChannel();
        QVERIFY(child<QSpinBox>(&widget, "spinBox_port")->isEnabled());
        QVERIFY(!child<QSpinBox>(&widget, "spinBox_sendDataDivisor")->isEnabled());
    }

    void f9CyclesTheTabs()
    {
        // Null manager and versions suffice; F9 steps to the next tab and wraps from the last,
        // index 4, back to 0.
        NetworkDialog dialog(nullptr, nullptr, nullptr);
        dialog.tabWidget()->setCurrentIndex(3);
        QTest::keyClick(&dialog, Qt::Key_F9);
        QCOMPARE(dialog.tabWidget()->currentIndex(), 4);
        QTest::keyClick(&dialog, Qt::Key_F9);
        QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    }

    // Routing from the monitor channel to a loopback receiver, started with
    // the dialog, then the dialog destroyed without shutdown while lines flow.
    void routesTheMonitorChannel()
    {
        // Bound first, so that its loopback address and port can become channel 1's destination.
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        OutputFixture f;
        f.sim.setParameter("output net_via_router", "yes");
        // Divisor 2 and only fr and 6d checked on channel 1, while the monitor channel carries fr,
        // ts, 6d and 3d at 200 frames per second with one body.
        setOutputChannel(f.sim, 1, QStringLiteral("udp %1 %2").arg(receiver.address()).arg(receiver.port()), true, 2,
                         {"fr", "6d"});
        f.sim.setBodyCount(1);
        QVERIFY(f.start());
        QVERIFY(f.startData({"fr", "ts", "6d", "3d"}, 200));
        auto dialog = std::make_unique<NetworkDialog>(nullptr, f.io.get(), &f.versions);
        QVERIFY(dialog->isRouting());
        QVERIFY(f.measure(true));
        QTRY_VERIFY_WITH_TIMEOUT(receiver.take().size() >= 4, 10000);
        for (const QByteArray &datagram : receiver.take()) {
            const QList<QByteArray> lines = datagram.split('\n');
            QCOMPARE(lines.size(), 3);   // "fr", "6d", and nothing after the last CR LF
            QVERIFY2(lines.at(0).startsWith("fr ") && lines.at(0).endsWith('\r'), datagram.constData());
            // mid(3) drops "fr " and chopped(1) the CR; with divisor 2 only even frame counters
            // may arrive.
            QCOMPARE(lines.at(0).mid(3).chopped(1).toLongLong() % 2, 0LL);
            QVERIFY2(lines.at(1).startsWith("6d 1 ") && lines.at(1).endsWith('\r'), datagram.constData());
            QVERIFY(lines.at(2).isEmpty());
        }
        // take() returns everything received so far, so the difference after the wait counts only
        // new datagrams.
        const int before = receiver.take().size();
        dialog.reset();
        // Destroying the dialog takes it off the bus, so the message now returns -1.
        QCOMPARE(f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged"), -1);
        // Data keep arriving for a while; nothing may reach the freed routers.
        QTest::qWait(200);
        QVERIFY(f.measure(false));
        // At most one datagram, the one already in flight, may arrive after the dialog is gone.
        QVERIFY(receiver.take().size() - before <= 1);
    }
};

MILVOR2_TEST_MAIN(TestNetworkDialog)
#include "tst_networkdialog.moc"
