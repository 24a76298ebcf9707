/*
 * Drives the time settings page against a simulated controller and checks the commands it sends
 * and the modal boxes it raises. Each test builds a PageFixture: open() seeds the simulated clock
 * and NTP server, builds the page inside a plain dialog that holds an Apply-named button, runs the
 * page's opening read and clears the command record, so later checks see only what the test
 * caused. The confirmation question is modal, so answers are queued on the answerer before
 * applyChanges() is called. Data-driven tests pass controller replies and typed texts through
 * QFETCH columns.
 */
#include "controllerfixture.h"
#include "testmain.h"
#include "timepage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The time page against the simulated controller, in a stand-in for the
// dialog that owns the Apply button.
class TestTimePage : public QObject
{
    Q_OBJECT

private:
    // Each test gets its own fixture, so no page, dialog or simulator state carries over from one
    // test to the next.
    struct PageFixture : ControllerFixture
    {
        QWidget dialog;
        // Disabled at the end of open(), so if it is enabled later, the page reacted to an edit
        // and not to the opening read.
        QPushButton *apply = new QPushButton(&dialog);
        // Left empty until open() succeeds; the accessors below assume open() returned true.
        std::unique_ptr<Time> page;
        QStringList opening;   // the commands of update_and_exec

        // Opens the page on a controller whose NTP server reads server.
        bool open(const QString &server, int defaultTimeoutUs = -1)
        {
            apply->setObjectName("pushButton_apply");
            // The reply holds hour, minute and second as separate fields; it yields the entries
            // 12, 34 and 56 that the tests compare against.
            sim.setParameter("system time", "12 34 56");
            // "none" opens the page with NTP off; any other readable host name opens it with NTP
            // on.
            sim.setParameter("system ntp_server", server);
            if (!start(defaultTimeoutUs))
                return false;
            page.reset(new Time(io.get(), &dialog, &versions));
            page->update_and_exec();
            apply->setEnabled(false);
            // The opening commands are copied before the record is cleared, so olderController can
            // check that the opening read nothing.
            opening = sim.commands();
            sim.clearReceived();
            return true;
        }
        QLineEdit *edit(const char *name) const { return child<QLineEdit>(*page, name); }
        QLabel *label(const char *name) const { return child<QLabel>(*page, name); }
        QCheckBox *ntp() const { return child<QCheckBox>(*page, "checkBox_activate_ntp"); }
        // Order is hour, minute, second, matching the time command's field order.
        QStringList entries() const
        {
            return {edit("lineEdit_Hour")->text(), edit("lineEdit_Min")->text(), edit("lineEdit_Sec")->text()};
        }
        // Queues one answer per expected box, in the order the boxes will appear; an extra box
        // with no queued answer would get nothing.
        void answer(const QStringList &buttons)
        {
            for (const QString &b : buttons)
                answerer.then(answerer.box(b));
        }
    };

    // The "title|text" form is how the answerer records boxes; it is compared against
    // answerer.boxes().
    static QString question()
    {
        return QStringLiteral("Time Settings|Changing the Time settings will not only affect your profile but global "
                              "Controller settings. \n\n Continue?");
    }

private slots:
    // With NTP off, the time fields are filled and editable, the host name is locked, and the read
    // labels mirror the clock.
    void readsWithNtpOff()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        QVERIFY(!f.ntp()->isChecked());
        QCOMPARE(f.entries(), (QStringList{"12", "34", "56"}));
        QCOMPARE(f.label("label_Hour")->text(), QStringLiteral("12"));
        QCOMPARE(f.label("label_s")->text(), QStringLiteral("56"));
        QVERIFY(f.edit("lineEdit_Hour")->isEnabled());
        QVERIFY(!f.edit("lineEdit_hostname")->isEnabled());
        QVERIFY(!f.page->hasChanges());
        // The controller's time as read is no edit: OK alone sets nothing.
        QVERIFY(f.page->applyChanges());
        // Not even a read: with nothing edited, applyChanges() neither asks nor sends.
        QVERIFY(f.sim.commands().isEmpty());
        QVERIFY(f.answerer.boxes().isEmpty());
    }

    // With NTP on, the time entries are blanked and locked, but the read labels still show the
    // controller's clock (34 minutes).
    void readsWithNtpOn()
    {
        PageFixture f;
        QVERIFY(f.open("ntp.lab.local"));
        QVERIFY(f.ntp()->isChecked());
        QCOMPARE(f.edit("lineEdit_hostname")->text(), QStringLiteral("ntp.lab.local"));
        QVERIFY(f.edit("lineEdit_hostname")->isEnabled());
        QCOMPARE(f.entries(), (QStringList{"", "", ""}));
        QVERIFY(!f.edit("lineEdit_Hour")->isEnabled());
        QCOMPARE(f.label("label_Min")->text(), QStringLiteral("34"));
        QVERIFY(!f.page->hasChanges());
    }

    // An unusable server reply, or a failed query: NTP cannot be switched,
    // the clock can still be set by hand.
    void unusableServer_data()
    {
        QTest::addColumn<QString>("reply");   // "@error": the query fails
        QTest::addColumn<QString>("shown");
        // The first two rows show an unusable reply as "error" in the host name field; a failed
        // query leaves the field empty.
        QTest::newRow("error") << "error" << "error";
        QTest::newRow("blank inside") << "pool ntp" << "error";
        QTest::newRow("query fails") << "@error" << "";
    }
    void unusableServer()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        PageFixture f;
        // The server query is refused, so the "none" seeded by open() is never delivered to the
        // page.
        if (reply == "@error")
            f.refuse("system ntp_server");
        QVERIFY(f.open(reply == "@error" ? QStringLiteral("none") : reply));
        QVERIFY(!f.ntp()->isChecked());
        QVERIFY(!f.ntp()->isEnabled());
        QVERIFY(!f.edit("lineEdit_hostname")->isEnabled());
        QCOMPARE(f.edit("lineEdit_hostname")->text(), shown);
        QVERIFY(f.edit("lineEdit_Hour")->isEnabled());
        QCOMPARE(f.entries(), (QStringList{"12", "34", "56"}));
    }

    // A typed "5" is sent as typed and only reformatted to "05" once the controller accepted it.
    void setsTheClock()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        typeInto(f.edit("lineEdit_Min"), "5");
        QVERIFY(f.apply->isEnabled());
        QVERIFY(f.page->hasChanges());
        f.answer({"OK"});
        QVERIFY(f.page->applyChanges());
        QCOMPARE(f.sets(), QStringList{"milvor2 set system time 12 5 56"});
        QCOMPARE(f.entries(), (QStringList{"12", "05", "56"}));
        QCOMPARE(f.answerer.boxes(), QStringList{question()});
        // Applied: a second apply sends nothing.
        QVERIFY(f.page->applyChanges());
        // sets() is not cleared between the two applies, so a count of 1 proves the second apply
        // sent nothing.
        QCOMPARE(f.sets().size(), 1);
    }

    // The controller decides about an emptied field.
    void emptiedSecondsAreSent()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        typeInto(f.edit("lineEdit_Sec"), "");
        f.answer({"OK"});
        QVERIFY(f.page->applyChanges());
        // The trailing blank is the empty seconds field; after the set, the page shows "--" for
        // it.
        QCOMPARE(f.sets(), QStringList{"milvor2 set system time 12 34 "});
        QCOMPARE(f.edit("lineEdit_Sec")->text(), QStringLiteral("--"));
    }

    // 24 is refused: the field shows the last accepted hour and no longer
    // counts as edited.
    void refusedHour()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        QLineEdit *hour = f.edit("lineEdit_Hour");
        typeInto(hour, "2");
        // QLineEdit::insert() goes through the field's validator, just as a typed key does, so
        // "24" is refused here.
        hour->insert("4");
        QCOMPARE(hour->text(), QStringLiteral("2"));
        QVERIFY(!hour->isModified());
        QVERIFY(!f.page->hasChanges());
    }

    // Cancel rolls back both kinds of edit, the NTP checkbox and the minute, and applyChanges()
    // reports false.
    void cancelledQuestionRevertsInputs()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        typeInto(f.edit("lineEdit_Min"), "7");
        f.ntp()->setChecked(true);
        f.answer({"Cancel"});
        QVERIFY(!f.page->applyChanges());
        QVERIFY(f.sets().isEmpty());
        QVERIFY(!f.ntp()->isChecked());
        QCOMPARE(f.entries(), (QStringList{"12", "34", "56"}));
    }

    void ntpSwitchedOn()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        // Checking NTP counts as a change: Apply is enabled and the manual time entries are
        // blanked.
        f.ntp()->setChecked(true);
        QVERIFY(f.apply->isEnabled());
        QCOMPARE(f.entries(), (QStringList{"", "", ""}));
        typeInto(f.edit("lineEdit_hostname"), "pool.ntp.org");
        f.answer({"OK"});
        QVERIFY(f.page->applyChanges());
        // Switched on, then the server set once more.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set system ntp_server 'pool.ntp.org'",
                                        "milvor2 set system ntp_server 'pool.ntp.org'"}));
        // The quotes exist only in the command; the simulator stores the bare host name.
        QCOMPARE(f.sim.parameter("system ntp_server"), QStringLiteral("pool.ntp.org"));
    }

    void ntpSwitchedOff_data()
    {
        QTest::addColumn<QString>("minute");   // empty: the time is not edited
        QTest::addColumn<QStringList>("sent");
        // Server "none" is always sent first; the time command follows only when the clock was
        // edited too.
        QTest::newRow("clock kept") << "" << QStringList{"milvor2 set system ntp_server none"};
        QTest::newRow("clock set") << "40"
                                   << QStringList{"milvor2 set system ntp_server none", "milvor2 set system time 12 40 56"};
    }
    void ntpSwitchedOff()
    {
        QFETCH(QString, minute);
        QFETCH(QStringList, sent);
        PageFixture f;
        QVERIFY(f.open("ntp.lab.local"));
        // Unchecking refills the entries with the last read time and locks the host name field.
        f.ntp()->setChecked(false);
        QCOMPARE(f.entries(), (QStringList{"12", "34", "56"}));
        QVERIFY(!f.edit("lineEdit_hostname")->isEnabled());
        if (!minute.isEmpty())
            typeInto(f.edit("lineEdit_Min"), minute);
        f.answer({"OK"});
        QVERIFY(f.page->applyChanges());
        QCOMPARE(f.sets(), sent);
        QCOMPARE(f.answerer.boxes(), QStringList{question()});
    }

    // Server texts that would break the quoted command are refused before
    // anything is sent; so is an empty one while NTP is on.
    void refusedServers_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("quote") << "pool'.ntp.org";
        // These texts contain a quote, a blank or a double quote, any of which would break the
        // single-quoted set command.
        QTest::newRow("blank") << "pool ntp.org";
        QTest::newRow("double quote") << "pool\".org";
        QTest::newRow("empty") << "";
    }
    void refusedServers()
    {
        QFETCH(QString, server);
        PageFixture f;
        QVERIFY(f.open("none"));
        f.ntp()->setChecked(true);
        typeInto(f.edit("lineEdit_hostname"), server);
        // The first OK answers the confirmation question; validation comes after it, so a second
        // OK is needed for the warning.
        f.answer({"OK", "OK"});
        QVERIFY(!f.page->applyChanges());
        QVERIFY(f.sets().isEmpty());
        QCOMPARE(f.answerer.boxes(), (QStringList{question(), "Warning|Please enter a valid hostname"}));
    }

    void restoreAfterApply_data()
    {
        QTest::addColumn<QString>("atOpen");
        QTest::addColumn<bool>("checkNtp");
        QTest::addColumn<QString>("server");   // typed; empty: not edited
        QTest::addColumn<QStringList>("restored");
        // restoreNtpServer sends the server that was read at open, quoted, or "none" if NTP was
        // off then.
        QTest::newRow("new server") << "ntp.lab.local" << true << "ntp2.lab.local"
                                    << QStringList{"milvor2 set system ntp_server 'ntp.lab.local'"};
        QTest::newRow("switched on") << "none" << true << "pool.ntp.org"
                                     << QStringList{"milvor2 set system ntp_server none"};
        QTest::newRow("switched off") << "ntp.lab.local" << false << ""
                                      << QStringList{"milvor2 set system ntp_server 'ntp.lab.local'"};
        // Only the clock was set, the server never changed, so there is nothing to restore.
        QTest::newRow("clock only") << "none" << false << "" << QStringList{};
    }
    void restoreAfterApply()
    {
        QFETCH(QString, atOpen);
        QFETCH(bool, checkNtp);
        QFETCH(QString, server);
        QFETCH(QStringList, restored);
        PageFixture f;
        QVERIFY(f.open(atOpen));
        f.ntp()->setChecked(checkNtp);
        if (!server.isEmpty())
            typeInto(f.edit("lineEdit_hostname"), server);
        // The minute is typed only with NTP off, because the time fields are locked while NTP is
        // checked.
        if (!checkNtp)
            typeInto(f.edit("lineEdit_Min"), "41");
        f.answer({"OK"});
        QVERIFY(f.page->applyChanges());
        // Clears the apply's commands, so sets() holds only what restoreNtpServer sent.
        f.sim.clearReceived();
        f.page->restoreNtpServer();
        QCOMPARE(f.sets(), restored);
    }

    // Without an Apply there is nothing to restore.
    void noRestoreWithoutApply()
    {
        PageFixture f;
        QVERIFY(f.open("ntp.lab.local"));
        typeInto(f.edit("lineEdit_hostname"), "ntp2.lab.local");
        // The host name edit was never applied, so the restore has nothing to undo.
        f.page->restoreNtpServer();
        QVERIFY(f.sim.commands().isEmpty());
    }

    void ntpStatus_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reachability");
        QTest::addColumn<QString>("precision");
        // The "ok" reply holds reachability, precision and its error: 100, 0.5 and 0.2 become
        // "100" and "0.5 ± 0.2".
        QTest::newRow("state") << "ok 100 0.5 0.2" << "" << "100" << QString::fromUtf8("0.5 ± 0.2");
        // An error reply's quoted text is shown in bold red, and both value labels are emptied.
        QTest::newRow("error") << "err \"no server reachable\"" << "<b><font color=red>no server reachable</font></b>"
                               << "" << "";
        // A "none" reply clears only the error label and leaves the earlier values in place.
        QTest::newRow("none keeps the values") << "none" << "" << "90" << "1.0";
    }
    void ntpStatus()
    {
        QFETCH(QString, reply);
        QFETCH(QString, error);
        QFETCH(QString, reachability);
        QFETCH(QString, precision);
        PageFixture f;
        QVERIFY(f.open("ntp.lab.local"));
        // The labels are preset, so the checks show which ones update_time() overwrites and which
        // it keeps.
        f.label("label_reachability")->setText("90");
        f.label("label_Precision")->setText("1.0");
        f.label("label_Err")->setText("old");
        f.sim.setParameter("system ntp_status", reply);
        f.sim.setParameter("system time", "13 00 01");
        f.page->update_time();
        QCOMPARE(f.label("label_Err")->text(), error);
        QCOMPARE(f.label("label_reachability")->text(), reachability);
        QCOMPARE(f.label("label_Precision")->text(), precision);
        QCOMPARE(f.label("label_Hour")->text(), QStringLiteral("13"));
        // Exactly two reads, time then status; the status is read because the page was opened with
        // NTP on.
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 get system time", "milvor2 get system ntp_status"}));
    }

    // The clock is read every 5 s while the dialog is open; the NTP status
    // only while NTP is checked.
    void clockPolled()
    {
        PageFixture f;
        QVERIFY(f.open("none"));
        f.sim.setParameter("system time", "23 59 58");
        // The 8 s limit is enough for at least one 5 s poll to land.
        QTRY_COMPARE_WITH_TIMEOUT(f.label("label_Hour")->text(), QStringLiteral("23"), 8000);
        QVERIFY(!f.sim.commands().contains("milvor2 get system ntp_status"));
        // Stops the polling so no poll fires while the fixture is torn down.
        f.page->stop_timer();
    }

    // Below 0.15 the page is inert.
    void olderController()
    {
        PageFixture f;
        // Set before open(), so the page sees protocol 0.14 from its construction.
        f.versions.protocolVersion = VersionTriple(0, 14, 0);
        QVERIFY(f.open("none"));
        QVERIFY(f.opening.isEmpty());
        QVERIFY(!f.ntp()->isEnabled());
        QVERIFY(!f.edit("lineEdit_Hour")->isEnabled());
        QVERIFY(!f.edit("lineEdit_hostname")->isEnabled());
        // "H" stays in the label because the opening read was skipped.
        QCOMPARE(f.label("label_Hour")->text(), QStringLiteral("H"));
        QVERIFY(!f.page->hasChanges());
        // Every entry point still runs, but sends no command and raises no box.
        QVERIFY(f.page->applyChanges());
        f.page->update_time();
        f.page->restoreNtpServer();
        QVERIFY(f.sim.commands().isEmpty());
        QVERIFY(f.answerer.boxes().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestTimePage)
#include "tst_timepage.moc"
