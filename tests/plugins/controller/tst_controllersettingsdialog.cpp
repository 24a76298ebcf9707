/*
 * Drives ControllerSettings2GDialog against the controller simulator that ControllerFixture
 * provides. DialogFixture builds the dialog once per test. Each open queues a callback on the
 * modal answerer, then any box answers, and then calls update_and_exec, so the callback runs
 * inside the dialog's modal loop. Tests set simulator parameters and slaves before build or
 * between opens, and clear the received commands just before pressing a button. They then compare
 * the set commands, the box texts, the dialog's visibility and the messages on the global
 * receiver.
 */
#include "controllerfixture.h"
#include "controllersettings2gdialog.h"
#include "networkpage.h"
#include "testmain.h"
#include "textfit.h"
#include "timepage.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <functional>
#include <memory>

// The controller settings dialog against the simulator: opened as the menu
// opens it, edited while it runs modally, closed by a button.
class TestControllerSettingsDialog : public QObject
{
    Q_OBJECT

private:
    // Keeps one dialog across several open calls, so a test can open it again and check which
    // pages survive.
    struct DialogFixture : ControllerFixture
    {
        std::unique_ptr<ControllerSettings2GDialog> dialog;

        // Creates the dialog only when the fixture has started. The dialog gets the fixture's io
        // and versions and no parent, so the unique_ptr alone deletes it.
        bool build()
        {
            if (!start())
                return false;
            dialog.reset(new ControllerSettings2GDialog(io.get(), nullptr, &versions));
            return true;
        }

        // Opens the dialog, runs look while it is open, then presses button
        // unless look closed it; boxes get the answers, in order.
        int open(const std::function<void(ControllerSettings2GDialog &)> &look = {},
                 const QString &button = QStringLiteral("pushButton_cancel"), const QStringList &boxAnswers = {})
        {
            // This first queued answer gets the first modal that appears, which is the dialog
            // itself.
            answerer.then([this, look, button](QWidget *modal) {
                if (look)
                    look(*dialog);
                if (dialog->isVisible())
                    ModalAnswerer::pressButton(modal, button);
            });
            // Box answers are queued after the dialog's own answer, so they go in order to the
            // boxes that the button press brings up.
            for (const QString &answer : boxAnswers)
                answerer.then(answerer.box(answer));
            // The tests below expect 1 after an OK that closes the dialog, and 0 after Cancel, the
            // default button.
            return dialog->update_and_exec();
        }

        // click runs the button's handler at once, so its effects can be checked on the very next
        // line.
        void press(const char *button) { child<QPushButton>(*dialog, button)->click(); }
        // Looks up by name under the given page, because names such as lineEdit_hostname appear on
        // more than one page.
        QLineEdit *onPage(QWidget *page, const char *name) { return child<QLineEdit>(*page, name); }
        QStringList globalTexts() const { return global.texts(); }
    };

private slots:
    // No edit on any page: OK closes at once, nothing is set and nothing
    // announced.
    void okWithoutEdits()
    {
        DialogFixture f;
        QVERIFY(f.build());
        bool single = false;
        int pages = 0;
        // Clearing the received commands inside the callback drops the reads made while the dialog
        // filled its pages, so only what OK sends is left to check.
        const int result = f.open(
            [&](ControllerSettings2GDialog &d) {
                auto stack = child<QStackedWidget>(d, "stackedWidget");
                pages = stack->count();
                // With no connected slaves, no tab widget exists and the master page itself is the
                // stack's first page.
                single = stack->widget(0) == d.masterPage() && !d.networkTabs();
                f.sim.clearReceived();
            },
            "pushButton_ok");
        QCOMPARE(result, 1);
        QCOMPARE(pages, 2);
        QVERIFY(single);
        QVERIFY(f.sim.commands().isEmpty());
        QVERIFY(f.global.messages().isEmpty());
    }

    // Every page as the operator gets it from a master with a slave and NTP
    // in use, and the time page with the NTP server's error: every text
    // whole.
    void showsItsTextsWhole_data()
    {
        QTest::addColumn<QString>("ntpStatus");
        QTest::addColumn<QString>("name");
        QTest::newRow("ntp state") << "ok 100 0.5 0.2" << "controllersettings";
        QTest::newRow("ntp error") << "err \"no server reachable\"" << "controllersettings-ntperror";
    }
    // The parameters are set before build, so the dialog reads them when it opens; two saved
    // screenshots per row would fail the count of three.
    void showsItsTextsWhole()
    {
        QFETCH(QString, ntpStatus);
        QFETCH(QString, name);
        DialogFixture f;
        f.sim.setParameter("system ntp_server", "ntp.lab.local");
        f.sim.setParameter("system ntp_status", ntpStatus);
        f.sim.setParameter("system net", "ip 10.0.0.5 255.0.0.0 10.0.0.1");
        f.sim.setParameter("cascade number_of_connected_slaves", "1");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        QVERIFY(f.build());
        QStringList clipped;
        int saved = 0;
        f.open([&](ControllerSettings2GDialog &d) {
            // Collects the texts that the dialog shows clipped on the current page, tagged with
            // the page name, and counts each screenshot that was saved.
            const auto look = [&](const QString &page) {
                for (const QString &text : clippedTexts(&d))
                    clipped << page + ": " + text;
                saved += saveScreenshot(&d, name + "-" + page) ? 1 : 0;
            };
            look("master");
            // The MAC address is read only: its field shows it whole.
            auto mac = child<QLineEdit>(*d.masterPage(), "lineEdit_ethernet");
            QStyleOptionFrame frame;
            frame.initFrom(mac);
            frame.lineWidth = mac->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, mac);
            // Room is the style's contents rectangle, less the text margins and 2 pixels on each
            // side. For example, a contents width of 120 with no margins leaves 116; a MAC text
            // wider than that in the field's font counts as clipped.
            const int room = mac->style()->subElementRect(QStyle::SE_LineEditContents, &frame, mac).width()
                             - mac->textMargins().left() - mac->textMargins().right() - 2 * 2;
            if (mac->fontMetrics().horizontalAdvance(mac->text()) > room)
                clipped << "master: lineEdit_ethernet: " + mac->text();
            // Tab 1 is the first slave's page.
            d.networkTabs()->setCurrentIndex(1);
            look("slave");
            f.press("pushButton_time");
            // What the clock's poll shows of the NTP server.
            d.timePage()->update_time();
            look("time");
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QCOMPARE(saved, 3);
    }

    // Three connected slaves, the second unavailable: two tabs, and tab k
    // addresses the k-th connected slave.
    void cascadeTabs()
    {
        DialogFixture f;
        f.sim.setParameter("cascade number_of_connected_slaves", "3");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        // Slave 2 answers no for availability. Two of the three slaves are available, so there are
        // two slave tabs. Tab k reads the k-th slave in the simulator's numbering, which is why
        // the second tab shows slave-b's host name.
        f.addSlave(2, "10.0.0.7", "no", "slave-b", "b.local", "dhcp");
        f.addSlave(3, "10.0.0.8", "yes", "slave-c", "c.local", "dhcp");
        QVERIFY(f.build());
        QStringList tabs;
        QStringList hostnames;
        // Guarded pointers let the second open check that the first open's slave pages were
        // deleted.
        QList<QPointer<Network>> firstPages;
        f.open([&](ControllerSettings2GDialog &d) {
            for (int i = 0; i < d.networkTabs()->count(); ++i) {
                tabs << d.networkTabs()->tabText(i);
                hostnames << f.onPage(d.networkTabs()->widget(i), "lineEdit_hostname")->text();
            }
            for (Network *page : d.slavePages())
                firstPages << page;
        });
        QCOMPARE(tabs, (QStringList{"Master", "Slave 1", "Slave 2"}));
        // Tab 0 shows the master's own host name from the simulator.
        QCOMPARE(hostnames, (QStringList{"tracker-sim", "slave-a", "slave-b"}));

        // Opened again: new slave pages, the same master page.
        Network *master = f.dialog->masterPage();
        // Marks slave-c as unavailable too, which leaves one available slave.
        f.sim.setParameter("cascade connected_slave_available 10.0.0.8", "no");
        tabs.clear();
        f.open([&](ControllerSettings2GDialog &d) {
            for (int i = 0; i < d.networkTabs()->count(); ++i)
                tabs << d.networkTabs()->tabText(i);
            QVERIFY(d.networkTabs()->widget(0) == master);
            QCOMPARE(d.slavePages().size(), 1);
            for (const QPointer<Network> &old : firstPages)
                QVERIFY(!old);
        });
        QCOMPARE(tabs, (QStringList{"Master", "Slave 1"}));

        // No slave left: the master page alone.
        f.sim.setParameter("cascade number_of_connected_slaves", "0");
        bool single = false;
        // Setting zero connected slaves removes the tab widget, and the same master page is back
        // as the stack's first page.
        f.open([&](ControllerSettings2GDialog &d) {
            single = !d.networkTabs() && child<QStackedWidget>(d, "stackedWidget")->widget(0) == master;
        });
        QVERIFY(single);
    }

    // Below protocol version 1.7 the cascade is not asked.
    void noCascadeOnOldControllers()
    {
        DialogFixture f;
        // With protocol 1.6 the slave set up below must not appear, and the lock query is skipped
        // along with the cascade queries.
        f.versions.protocolVersion = VersionTriple(1, 6, 0);
        f.sim.setParameter("cascade number_of_connected_slaves", "1");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        QVERIFY(f.build());
        f.open([&](ControllerSettings2GDialog &d) { QVERIFY(!d.networkTabs()); });
        // Every command the simulator received is checked, including those from opening the
        // dialog.
        for (const QString &c : f.sim.commands())
            QVERIFY2(!c.contains("cascade") && !c.contains("is_changeable"), qPrintable(c));
    }

    // An empty host name on slave 2: the master was applied already, the
    // warning shows the tab of slave 2 and the dialog stays usable.
    void emptyHostnameOnSlave2()
    {
        DialogFixture f;
        f.sim.setParameter("cascade number_of_connected_slaves", "2");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        f.addSlave(2, "10.0.0.7", "yes", "slave-b", "b.local", "dhcp");
        QVERIFY(f.build());
        int tab = -1;
        bool visible = false;
        bool okEnabled = false;
        f.open([&](ControllerSettings2GDialog &d) {
            typeInto(f.onPage(d.masterPage(), "lineEdit_hostname"), "tracker-2");
            // An empty host name on slave 2 is refused before anything is sent for that slave.
            typeInto(f.onPage(d.slavePages().at(1), "lineEdit_hostname"), "");
            f.sim.clearReceived();
            // Two boxes follow OK, one after the master is applied and the warning for slave 2;
            // the warning is the last box.
            f.answerer.then(f.answerer.box("OK"));
            f.answerer.then(f.answerer.box("OK"));
            f.press("pushButton_ok");
            // The warning switches the tabs to the failing slave's index, 2.
            tab = d.networkTabs()->currentIndex();
            visible = d.isVisible();
            okEnabled = child<QPushButton>(d, "pushButton_ok")->isEnabled();
        });
        QCOMPARE(tab, 2);
        QVERIFY(visible);
        QVERIFY(okEnabled);
        // Slave 1 had no edit and sends nothing, so only the master's host name reached the
        // simulator.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname tracker-2"});
        QCOMPARE(f.answerer.boxes().last(), QStringLiteral("Warning|Hostname cannot be empty. Please enter a valid hostname."));
        QVERIFY(f.global.messages().isEmpty());
    }

    // The master refuses its address; the slave is still applied, nothing is
    // announced and the dialog stays open.
    void masterFailureKeepsTheDialogOpen()
    {
        DialogFixture f;
        f.sim.setParameter("cascade number_of_connected_slaves", "1");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        QVERIFY(f.build());
        bool visible = false;
        f.open([&](ControllerSettings2GDialog &d) {
            typeInto(f.onPage(d.masterPage(), "lineEdit_ip"), "192.168.1.300");
            typeInto(f.onPage(d.slavePages().at(0), "lineEdit_hostname"), "slave-z");
            f.sim.clearReceived();
            f.answerer.then(f.answerer.box("OK"));
            f.answerer.then(f.answerer.box("OK"));
            f.press("pushButton_ok");
            visible = d.isVisible();
        });
        QVERIFY(visible);
        // hostname_slave carries the slave's address before the new name.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system hostname_slave 10.0.0.6 slave-z"});
        QCOMPARE(f.answerer.boxes().last(), QStringLiteral("Warning|'192.168.1.300' is not a valid IPv4 address."));
        QVERIFY(f.global.messages().isEmpty());
    }

    // Every page applied: the announcement, then the dialog closes.
    void appliedAndAnnounced()
    {
        DialogFixture f;
        QVERIFY(f.build());
        const int result = f.open(
            [&](ControllerSettings2GDialog &d) {
                typeInto(f.onPage(d.masterPage(), "lineEdit_hostname"), "tracker-2");
                typeInto(f.onPage(d.timePage(), "lineEdit_Min"), "1");
                f.sim.clearReceived();
            },
            "pushButton_ok", {"OK", "OK"});
        QCOMPARE(result, 1);
        // Both edited pages were sent in order: the network page first, then the time page.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set system hostname tracker-2", "milvor2 set system time 12 1 00"}));
        const QList<RecordingReceiver::Message> messages = f.global.messages();
        // Exactly one message is posted, and only after every page succeeded.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).type, 1);
        QCOMPARE(messages.at(0).sender, QByteArray("ControllerSettingsModule"));
        QCOMPARE(messages.at(0).text, QByteArray("ActiveConfigurationChanged"));
    }

    // A refused time page keeps the dialog open after the network pages.
    void timeFailureIsNotAnnounced()
    {
        DialogFixture f;
        QVERIFY(f.build());
        // Every time set now gets an error reply, so the time page fails after the network pages,
        // which had nothing to send.
        f.sim.overrideReply("milvor2 set system time", "milvor2 err -5 \"refused\"");
        bool visible = false;
        f.open([&](ControllerSettings2GDialog &d) {
            typeInto(f.onPage(d.timePage(), "lineEdit_Min"), "1");
            f.answerer.then(f.answerer.box("OK"));
            f.press("pushButton_ok");
            visible = d.isVisible();
        });
        QVERIFY(visible);
        QVERIFY(f.global.messages().isEmpty());
    }

    // When is_changeable answers no, the dialog opens locked. OK and every page are disabled,
    // while the tab bar still switches between master and slave for viewing. A window icon is set,
    // and exec returns 0 after the default Cancel.
    void locked()
    {
        DialogFixture f;
        f.sim.setParameter("config is_changeable", "no");
        f.sim.setParameter("cascade number_of_connected_slaves", "1");
        f.addSlave(1, "10.0.0.6", "yes", "slave-a", "a.local", "dhcp");
        QVERIFY(f.build());
        bool okEnabled = true;
        bool tabsEnabled = false;
        bool pagesEnabled = true;
        bool timeEnabled = true;
        bool iconSet = false;
        int tabAfterClick = -1;
        const int result = f.open([&](ControllerSettings2GDialog &d) {
            okEnabled = child<QPushButton>(d, "pushButton_ok")->isEnabled();
            tabsEnabled = d.networkTabs()->isEnabled();
            pagesEnabled = d.masterPage()->isEnabled() || d.slavePages().at(0)->isEnabled();
            timeEnabled = d.timePage()->isEnabled();
            iconSet = !d.windowIcon().isNull();
            d.networkTabs()->setCurrentIndex(1);
            tabAfterClick = d.networkTabs()->currentIndex();
        });
        QCOMPARE(result, 0);
        QVERIFY(f.dialog->isLocked());
        QVERIFY(!okEnabled);
        QVERIFY(tabsEnabled);
        QVERIFY(!pagesEnabled);
        QVERIFY(!timeEnabled);
        QVERIFY(iconSet);
        QCOMPARE(tabAfterClick, 1);

        // A failed lock query counts as unlocked.
        f.refuse("config is_changeable");
        // The same dialog opened again queries the lock anew, so the earlier locked state does not
        // carry over.
        f.open([&](ControllerSettings2GDialog &d) { okEnabled = child<QPushButton>(d, "pushButton_ok")->isEnabled(); });
        QVERIFY(okEnabled);
        QVERIFY(!f.dialog->isLocked());
    }

    // Apply is offered on the time view only and applies the time page
    // alone; it is disabled afterwards, whatever the result.
    void applyOnTheTimeView()
    {
        DialogFixture f;
        QVERIFY(f.build());
        bool shownOnNetwork = true;
        bool shownOnTime = false;
        bool enabledAfterEdit = false;
        bool enabledAfterApply = true;
        f.open([&](ControllerSettings2GDialog &d) {
            auto apply = child<QPushButton>(d, "pushButton_apply");
            shownOnNetwork = apply->isVisible();
            // This edit on the master page is not sent by Apply; only the time set appears in the
            // commands.
            typeInto(f.onPage(d.masterPage(), "lineEdit_hostname"), "tracker-2");
            f.press("pushButton_time");
            shownOnTime = apply->isVisible();
            typeInto(f.onPage(d.timePage(), "lineEdit_Min"), "1");
            enabledAfterEdit = apply->isEnabled();
            f.sim.clearReceived();
            f.answerer.then(f.answerer.box("OK"));
            f.press("pushButton_apply");
            // Apply becomes disabled again after it runs.
            enabledAfterApply = apply->isEnabled();
            f.press("pushButton_network");
            shownOnNetwork = shownOnNetwork || apply->isVisible();
        });
        QVERIFY(!shownOnNetwork);
        QVERIFY(shownOnTime);
        QVERIFY(enabledAfterEdit);
        QVERIFY(!enabledAfterApply);
        QCOMPARE(f.sets(), QStringList{"milvor2 set system time 12 1 00"});
        QVERIFY(f.global.messages().isEmpty());
    }

    // Cancel after an Apply of a new NTP server sets the old one again and
    // undoes nothing else.
    void cancelRestoresTheNtpServer()
    {
        DialogFixture f;
        f.sim.setParameter("system ntp_server", "ntp.lab.local");
        QVERIFY(f.build());
        const int result = f.open([&](ControllerSettings2GDialog &d) {
            f.press("pushButton_time");
            // On the time page, lineEdit_hostname is the NTP server field.
            typeInto(f.onPage(d.timePage(), "lineEdit_hostname"), "ntp2.lab.local");
            f.sim.clearReceived();
            f.answerer.then(f.answerer.box("OK"));
            f.press("pushButton_apply");
        });
        QCOMPARE(result, 0);
        // Apply sends the new server in quotes; Cancel then sends the server read at open, and the
        // simulator ends up with that one.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set system ntp_server 'ntp2.lab.local'",
                                        "milvor2 set system ntp_server 'ntp.lab.local'"}));
        QCOMPARE(f.sim.parameter("system ntp_server"), QStringLiteral("ntp.lab.local"));
    }
};

MILVOR2_TEST_MAIN(TestControllerSettingsDialog)
#include "tst_controllersettingsdialog.moc"
