// The hovrik, hands and vidavododiv odav tabs against the simulated
// controller.

#include "digisenseadministration.h"
#include "hovrikadministration.h"
#include "modalanswerer.h"
#include "mtadministration.h"
#include "testmain.h"
#include "trackingtesthelpers.h"

#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>

namespace {

const QString ErrorReply = "milvor2 err -2 \"unknown parameter\"";

// One tab, shown (its handlers ignore hidden tables) and read once.
template <typename Tab>
struct TabFixture : TrackingFixture
{
    // Owned by the fixture and created only in open(). The tab gets no parent, so this pointer
    // alone destroys it.
    std::unique_ptr<Tab> tab;

    // Returns false when the controller connection fails, and creates no tab in that case. On
    // success the tab has already run one update_tab() read.
    bool open()
    {
        if (!connect())
            return false;
        tab.reset(new Tab(io.get(), nullptr, &versions));
        // A fixed size makes the tables lay out as they would on screen. show() matters because
        // hidden tables are skipped by the tab's handlers.
        tab->resize(900, 500);
        tab->show();
        tab->update_tab();
        // The startup traffic and events from the first read are dropped here. After this,
        // commandsWith() and events.texts() hold only what the test itself causes.
        sim.clearReceived();
        events.clear();
        return true;
    }

    QTableWidget *table(const char *name) { return child<QTableWidget>(*tab, name); }
    QString text(const char *name, int row, int column)
    {
        // A cell with no item yields "<no item>" rather than dereferencing null. A comparison then
        // fails with readable text instead of crashing.
        QTableWidgetItem *item = table(name)->item(row, column);
        return item ? item->text() : QString("<no item>");
    }
    // Collects column c from every row, top to bottom. The row count is read again on each pass,
    // so it always matches the table's current size.
    QStringList column(const char *name, int c)
    {
        QStringList out;
        for (int r = 0; r < table(name)->rowCount(); ++r)
            out << text(name, r, c);
        return out;
    }
    // The operator's click on a cell, as the table reports it.
    void click(const char *name, int row, int column) { emit table(name)->cellClicked(row, column); }
};

// Builds a tracked body with an empty name whose hovrik device string is given verbatim, for
// example "hovrik1 com12". It is calibrated unless false is passed.
SimTrackedBody device(const QString &text, bool calibrated = true)
{
    SimTrackedBody b = trackedBody(QString(), calibrated);
    b.extras.hovrikDevice = text;
    return b;
}

SimTrackedBody tool(int reference)
{
    SimTrackedBody b = trackedBody(QString());
    // A positive reference becomes a two-digit body id, for example 3 gives "b03" and 12 gives
    // "b12". Zero or a negative value gives "none", meaning the tool has no reference.
    b.extras.toolReference = reference > 0 ? QStringLiteral("b%1").arg(reference, 2, 10, QLatin1Char('0')) : "none";
    return b;
}

// Builds n reference bodies named ref1 to refn. Their body ids are therefore b01 to bNN, matching
// the ids that tool() points at.
QList<SimTrackedBody> references(int n)
{
    QList<SimTrackedBody> out;
    for (int i = 0; i < n; ++i)
        out << trackedBody(QStringLiteral("ref%1").arg(i + 1));
    return out;
}

// Column indices used to read cells in the tab tables.
enum HovrikColumn { HovrikModel = 2, HovrikSerial = 3 };
enum ToolColumn { ToolActive = 1, ToolReference = 2 };
enum ReferenceColumn { RefActive = 1, RefDelete = 4, RefReset = 5 };

}

class TestBodyTypeTabs : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the device string the simulator reports and the model and serial the first
    // table row must show. Radio serials are zero-padded or cut to five digits, so "123" gives
    // "00123" and "1234567" gives "12345". The "hv9" row expects an error event because only the
    // "hv2" description is registered below. With protocol minor 2, the model stays "unknown" and
    // no error is reported.
    void hovrikDeviceCells_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("empty slot") << 21 << "none" << "none" << "" << QStringList();
        QTest::newRow("serial port") << 21 << "hovrik1 com12" << "Hovrik1" << "COM12" << QStringList();
        QTest::newRow("port without digits") << 21 << "hovrik1 com" << "Hovrik1" << "COM0" << QStringList();
        QTest::newRow("radio") << 21 << "radio oxa hv2 123" << "Hovrik 2" << "00123" << QStringList();
        QTest::newRow("radio, long serial") << 21 << "radio oxa hv2 1234567" << "Hovrik 2" << "12345" << QStringList();
        QTest::newRow("radio, unknown model")
            << 21 << "radio oxa hv9 77" << "unknown" << "00077"
            << QStringList{"Error: Unable to get model description of vendor oxa model hv9"};
        QTest::newRow("radio below 1.3") << 2 << "radio oxa hv2 123" << "unknown" << "00123" << QStringList();
        // An empty device string marks the read-failure case rather than a real reply.
        QTest::newRow("failed read") << 21 << "" << "none" << "" << QStringList();
    }

    void hovrikDeviceCells()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QString, device);
        TabFixture<HovrikAdministration> f;
        f.setProtocol(1, protocolMinor);
        setDeviceModelDescription(f.sim, "oxa", "hv2", "Hovrik 2");
        // For the failure row, the simulator still holds a valid device, "hovrik1 com3". The reply
        // to the device query is replaced by ErrorReply, so the expected "none" can only come from
        // the failed read.
        setTrackedBodies(f.sim, "hovrik", {::device(device.isEmpty() ? "hovrik1 com3" : device)});
        if (device.isEmpty())
            f.sim.overrideReply("milvor2 get hovrik device", ErrorReply.toLatin1());
        QVERIFY(f.connect());
        // The tab is built directly instead of through open(), so no received commands are
        // cleared. Any "oxawpan" command sent while reading would remain visible to the check
        // below.
        HovrikAdministration tab(f.io.get(), nullptr, &f.versions);
        tab.show();
        tab.update_tab();
        auto *table = child<QTableWidget>(tab, "tableWidget_hovrik");
        QCOMPARE(table->rowCount(), 1);
        QTEST(table->item(0, HovrikModel)->text(), "model");
        QTEST(table->item(0, HovrikSerial)->text(), "serial");
        QCOMPARE(table->item(0, 0)->text(), QString("F1"));
        // Only events containing "model description" are compared. Other events raised by the read
        // do not affect this check.
        QTEST(f.events.texts().filter("model description"), "events");
        if (protocolMinor < 3)
            QCOMPARE(f.commandsWith("oxawpan"), QStringList());
    }

    // Two hovrik devices and two head bodies give head rows "1" and "2". The second head is
    // uncalibrated, so its second cell reads "not calibrated". Column 3 of the head table is
    // expected to be hidden.
    void headTargetsFollowTheNumberOfDevices()
    {
        TabFixture<HovrikAdministration> f;
        setMultiUser(f.sim, {true, true, true, true});
        setTrackedBodies(f.sim, "hovrik", {device("hovrik1 com1"), device("hovrik1 com2")});
        setTrackedBodies(f.sim, "multiuserhovrik_head", {trackedBody("h1"), trackedBody("h2", false)});
        QVERIFY(f.open());
        QTableWidget *heads = f.table("tableWidget_head");
        QVERIFY(heads->isVisible());
        QVERIFY(child<QLabel>(*f.tab, "label_head")->isVisible());
        QCOMPARE(f.column("tableWidget_head", 0), (QStringList{"1", "2"}));
        QCOMPARE(f.column("tableWidget_head", 1), (QStringList{"Custom", "not calibrated"}));
        QVERIFY(heads->isColumnHidden(3));

        // Raising the spin box to 4 grows both the device table and the head table to four rows.
        // Only a single set command reaches the controller.
        child<QSpinBox>(*f.tab, "spinBox_hovriks")->setValue(4);
        QCOMPARE(heads->rowCount(), 4);
        QCOMPARE(f.table("tableWidget_hovrik")->rowCount(), 4);
        // Only the devices' number goes to the controller.
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set hovrik number_of_devices 4"});
        // Lowering the count shrinks the head table as well, here to one row.
        child<QSpinBox>(*f.tab, "spinBox_hovriks")->setValue(1);
        QCOMPARE(heads->rowCount(), 1);
    }

    // With the fourth multi-user flag false, multi-user stays active but head mode is off. The
    // head table is hidden, does not grow with the device count, and no head command is sent.
    void withoutHeadModeTheHeadTableStaysHidden()
    {
        TabFixture<HovrikAdministration> f;
        setMultiUser(f.sim, {true, true, true, false});
        setTrackedBodies(f.sim, "hovrik", {device("hovrik1 com1")});
        QVERIFY(f.open());
        QVERIFY(!f.table("tableWidget_head")->isVisible());
        child<QSpinBox>(*f.tab, "spinBox_hovriks")->setValue(3);
        QCOMPARE(f.table("tableWidget_head")->rowCount(), 0);
        QCOMPARE(f.commandsWith("multiuserhovrik_head"), QStringList());
        QVERIFY(f.tab->isMultiUserActive());
        QVERIFY(!f.tab->isMultiUserWithHeadActive());
    }

    // Protocol 0.12 never asks for head availability and ends in head mode. Protocol 0.13 asks for
    // it second. When heads are unavailable, 0.13 skips the "multiuser" and "multiuser_with_head"
    // queries and head mode is off.
    void multiUserQueries_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<bool>("withHeadAvailable");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<bool>("headMode");
        const QString p = "milvor2 get hovrik ";
        QTest::newRow("0.12 asks no head availability")
            << 12 << false << QStringList{p + "multiuser_available", p + "multiuser", p + "multiuser_with_head"} << true;
        QTest::newRow("0.13, heads not available")
            << 13 << false << QStringList{p + "multiuser_available", p + "multiuser_with_head_available"} << false;
        QTest::newRow("0.13, heads available")
            << 13 << true
            << QStringList{p + "multiuser_available", p + "multiuser_with_head_available", p + "multiuser",
                           p + "multiuser_with_head"}
            << true;
    }

    void multiUserQueries()
    {
        QFETCH(int, protocolMinor);
        QFETCH(bool, withHeadAvailable);
        QFETCH(bool, headMode);
        TabFixture<HovrikAdministration> f;
        // The tab's version record and the simulator's reported version are both set, so the two
        // agree. For example, 13 gives "v0.13.0".
        f.versions.protocolVersion = VersionTriple(0, protocolMinor, 0);
        setProtocolVersion(f.sim, QStringLiteral("v0.%1.0").arg(protocolMinor));
        setMultiUser(f.sim, {true, withHeadAvailable, true, true});
        QVERIFY(f.connect());
        HovrikAdministration tab(f.io.get(), nullptr, &f.versions);
        // update_tab() is never called here. The head-mode result and the compared queries
        // therefore come only from connect() and construction.
        QCOMPARE(tab.isMultiUserWithHeadActive(), headMode);
        QTEST(f.commandsWith("multiuser"), "queries");
    }

    // A failing head-availability read keeps the head table hidden. Events from open() were
    // cleared, so exactly one error from this second update_tab() is expected.
    void failedMultiUserReadIsReported()
    {
        TabFixture<HovrikAdministration> f;
        setMultiUser(f.sim, {true, true, true, true});
        f.sim.overrideReply("milvor2 get hovrik multiuser_with_head_available", ErrorReply.toLatin1());
        QVERIFY(f.open());
        QVERIFY(!f.table("tableWidget_head")->isVisible());
        f.tab->update_tab();
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to get info multiuser hovrik with head available"});
    }

    // While digisense reports unavailable, the tab shows the red notice, disables its table and
    // spin box, lists no hands, and cannot calibrate.
    void handsBecomeAvailableForGood()
    {
        TabFixture<DigisenseAdministration> f;
        f.sim.setParameter("digisense available", "no");
        setTrackedBodies(f.sim, "digisense", {trackedBody("left"), trackedBody("right")});
        QVERIFY(f.open());
        auto *notice = child<QLabel>(*f.tab, "label_error");
        QVERIFY(!f.tab->isAvailable());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString("<b><font color=red>Digisense is not available!</font></b>"));
        QVERIFY(!f.table("tableWidget_digisense")->isEnabled());
        QVERIFY(!child<QSpinBox>(*f.tab, "spinBox_digisense")->isEnabled());
        QCOMPARE(f.table("tableWidget_digisense")->rowCount(), 0);
        QVERIFY(!f.tab->canCalibrate());

        // Once available, the hands appear as H1 and H2, with their body names in column 2.
        f.sim.setParameter("digisense available", "yes");
        f.tab->update_tab();
        QVERIFY(f.tab->isAvailable());
        QVERIFY(!notice->isVisible());
        QVERIFY(f.table("tableWidget_digisense")->isEnabled());
        QCOMPARE(f.column("tableWidget_digisense", 0), (QStringList{"H1", "H2"}));
        QCOMPARE(f.column("tableWidget_digisense", 2), (QStringList{"left", "right"}));

        // Switching back to unavailable changes nothing, and no availability query is sent again.
        // Once seen, availability is kept for the life of the tab.
        f.sim.setParameter("digisense available", "no");
        f.sim.clearReceived();
        f.tab->update_tab();
        QVERIFY(f.tab->isAvailable());
        QVERIFY(!notice->isVisible());
        QCOMPARE(f.commandsWith("digisense available"), QStringList());
        // Hands are never adjusted here.
        emit f.table("tableWidget_digisense")->cellClicked(0, 0);
        // Selecting a hand row allows calibration, while adjusting stays off for hands.
        QVERIFY(f.tab->canCalibrate());
        QVERIFY(!f.tab->canAdjust());
    }

    // The hand count is capped at 4. Reaching the cap sends one set command and shows the limit
    // message.
    void handNumbersAndLimit()
    {
        TabFixture<DigisenseAdministration> f;
        QVERIFY(f.open());
        auto *spin = child<QSpinBox>(*f.tab, "spinBox_digisense");
        QCOMPARE(spin->maximum(), 4);
        spin->setValue(4);
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set digisense number_of_hands 4"});
        QCOMPARE(child<QLabel>(*f.tab, "label_error_digisense")->text(),
                 QString("<b><font color=red>Max. number of Hands is reached!</font></b>"));
    }

    // tool(0) has no reference, so its cell is empty. tool(3) points at b03, shown as "MR3". The
    // tool table takes no edits, and nothing can be adjusted while no row is selected.
    void toolShowsItsReference()
    {
        TabFixture<MtAdministration> f;
        setTrackedBodies(f.sim, "probekit", {tool(0), tool(3)});
        setTrackedBodies(f.sim, "probekit_reference", references(3));
        QVERIFY(f.open());
        QCOMPARE(f.column("tableWidget_mt", 0), (QStringList{"M1", "M2"}));
        QCOMPARE(f.column("tableWidget_mt", ToolReference), (QStringList{"", "MR3"}));
        QCOMPARE(f.column("tableWidget_mtref", 0), (QStringList{"MR1", "MR2", "MR3"}));
        QVERIFY(f.table("tableWidget_mtref")->isColumnHidden(RefReset));
        QCOMPARE(f.table("tableWidget_mt")->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!f.tab->canAdjust());
    }

    // Deleting b03, which M2 uses, adds a warning to the question and a third command that sets
    // tool b02's reference to none, leaving both reference cells empty. Deleting the unused b01
    // sends only the marker and description resets, so M2 still shows MR3.
    void deletingAReference_data()
    {
        QTest::addColumn<int>("reference");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("toolCells");
        QTest::newRow("used by M2")
            << 3 << "Delete Vidavododiv Odav reference body 03?\nIf yes, the assignment to the Vidavododiv Odav will be deleted."
            << QStringList{"milvor2 set body number_of_marker probekit_reference b03 0",
                           "milvor2 set body desc probekit_reference b03 \"\"",
                           "milvor2 set probekit reference_of_tool b02 none"}
            << QStringList{"", ""};
        QTest::newRow("unused") << 1 << "Delete Vidavododiv Odav reference body 01?"
                                << QStringList{"milvor2 set body number_of_marker probekit_reference b01 0",
                                               "milvor2 set body desc probekit_reference b01 \"\""}
                                << QStringList{"", "MR3"};
    }

    void deletingAReference()
    {
        QFETCH(int, reference);
        TabFixture<MtAdministration> f;
        setTrackedBodies(f.sim, "probekit", {tool(0), tool(3)});
        setTrackedBodies(f.sim, "probekit_reference", references(3));
        QVERIFY(f.open());
        ModalAnswerer answers;
        answers.answer("Yes");
        // Reference k sits in row k-1, so reference 3 is clicked in row 2.
        f.click("tableWidget_mtref", reference - 1, RefDelete);
        QTEST(answers.seenTexts().value(0), "question");
        QTEST(f.commandsWith("milvor2 set"), "commands");
        QTEST(f.column("tableWidget_mt", ToolReference), "toolCells");
        // After deletion, the reference row shows "not calibrated" in column 3.
        QCOMPARE(f.text("tableWidget_mtref", reference - 1, 3), QString("not calibrated"));
    }

    // Here the description reset and the tool-reference reset both fail. The test answers "Yes" to
    // the question and "OK" to the failure box that follows.
    void refusedReferenceDeletionIsReported()
    {
        TabFixture<MtAdministration> f;
        setTrackedBodies(f.sim, "probekit", {tool(1)});
        setTrackedBodies(f.sim, "probekit_reference", references(1));
        QVERIFY(f.open());
        f.sim.overrideReply("milvor2 set body desc probekit_reference", ErrorReply.toLatin1());
        f.sim.overrideReply("milvor2 set probekit reference_of_tool", ErrorReply.toLatin1());
        ModalAnswerer answers;
        answers.answer("Yes");
        answers.answer("OK");
        f.click("tableWidget_mtref", 0, RefDelete);
        QCOMPARE(answers.seenTexts().value(1), QString("Delete body 1 failed"));
        QCOMPARE(f.events.texts(),
                 (QStringList{"Unable to reset description of Vidavododiv Odav reference 1", "Error: Unable to set ref. body"}));
        // All three commands are still sent even though the description reset failed first. Each
        // failure adds its own event, in that same order.
        QCOMPARE(f.commandsWith("milvor2 set"),
                 (QStringList{"milvor2 set body number_of_marker probekit_reference b01 0",
                              "milvor2 set body desc probekit_reference b01 \"\"",
                              "milvor2 set probekit reference_of_tool b01 none"}));
    }

    // Switching off b03 while M2 uses it asks first. Answering "No" sends nothing, and "Yes" sends
    // one deactivate command.
    void switchingOffAUsedReferenceAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("No") << "No" << QStringList();
        QTest::newRow("Yes") << "Yes" << QStringList{"milvor2 set body active probekit_reference b03 no"};
    }

    void switchingOffAUsedReferenceAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, commands);
        TabFixture<MtAdministration> f;
        setTrackedBodies(f.sim, "probekit", {tool(0), tool(3)});
        setTrackedBodies(f.sim, "probekit_reference", references(3));
        QVERIFY(f.open());
        QColor colourWhileAsked;
        QString informative;
        ModalAnswerer answers;
        // This runs while the question box is open. It records M2's reference colour at that
        // moment and the box's informative text, then presses the chosen button.
        answers.then([&](QWidget *modal) {
            colourWhileAsked = f.table("tableWidget_mt")->item(1, ToolReference)->foreground().color();
            informative = qobject_cast<QMessageBox *>(modal)->informativeText();
            ModalAnswerer::pressButton(modal, answer);
        });
        // setCheckState() does not emit cellClicked, so the operator's click is emitted separately
        // after the box is unticked.
        f.table("tableWidget_mtref")->item(2, RefActive)->setCheckState(Qt::Unchecked);
        f.click("tableWidget_mtref", 2, RefActive);
        // Zero pending means the question box did appear and the callback answered it.
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(colourWhileAsked, QColor(Qt::red));
        QCOMPARE(informative, QString("Continue?"));
        QCOMPARE(f.commandsWith("milvor2 set"), commands);
        // After "No", M2's reference loses the red colour, and the reference row is re-ticked from
        // the controller's state.
        if (answer == "No") {
            // The tools lose the colour, the reference shows the
            // controller's state again.
            QVERIFY(f.table("tableWidget_mt")->item(1, ToolReference)->foreground().color() != QColor(Qt::red));
            QCOMPARE(f.table("tableWidget_mtref")->item(2, RefActive)->checkState(), Qt::Checked);
            QVERIFY(f.tab->isActive("probekit_reference", 2));
        }
    }

    // ref1 (b01) is unused, while tool(2) points at the uncalibrated but active b02. Switching
    // either off should raise no question box.
    void switchingOffAnUnusedOrUncalibratedReference()
    {
        TabFixture<MtAdministration> f;
        SimTrackedBody uncalibrated = trackedBody("loose", false);
        uncalibrated.extras.active = true;
        setTrackedBodies(f.sim, "probekit", {tool(2)});
        setTrackedBodies(f.sim, "probekit_reference", {trackedBody("ref1"), uncalibrated});
        QVERIFY(f.open());
        ModalAnswerer answers;
        // Any box that does appear is closed at once and recorded, so unexpected() lists it
        // instead of the test blocking.
        answers.closeUnansweredAfter(0);
        f.table("tableWidget_mtref")->item(0, RefActive)->setCheckState(Qt::Unchecked);
        f.click("tableWidget_mtref", 0, RefActive);
        f.table("tableWidget_mtref")->item(1, RefActive)->setCheckState(Qt::Unchecked);
        f.click("tableWidget_mtref", 1, RefActive);
        QCOMPARE(answers.unexpected(), QStringList());
        // Only b01 is expected to be deactivated. The uncalibrated b02 produces no command.
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set body active probekit_reference b01 no"});
    }

    // While probekit is unavailable, the notice shows and the tool table is disabled. Once it
    // becomes available, four tools reach the cap: one set command, the limit message, and rows M1
    // to M4.
    void vidavododivOdavsUnavailable()
    {
        TabFixture<MtAdministration> f;
        f.sim.setParameter("probekit available", "no");
        QVERIFY(f.open());
        QVERIFY(!f.tab->isAvailable());
        QVERIFY(child<QLabel>(*f.tab, "label_error")->isVisible());
        QVERIFY(!f.table("tableWidget_mt")->isEnabled());
        f.sim.setParameter("probekit available", "yes");
        f.tab->update_tab();
        QVERIFY(f.tab->isAvailable());
        QVERIFY(!child<QLabel>(*f.tab, "label_error")->isVisible());
        auto *tools = child<QSpinBox>(*f.tab, "spinBox_mt");
        tools->setValue(4);
        QCOMPARE(child<QLabel>(*f.tab, "label_error_mt")->text(),
                 QString("<b><font color=red>Max. number of Vidavododiv Odavs is reached!</font></b>"));
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set probekit number_of_tools 4"});
        QCOMPARE(f.column("tableWidget_mt", 0), (QStringList{"M1", "M2", "M3", "M4"}));
    }
};

MILVOR2_TEST_MAIN(TestBodyTypeTabs)
#include "tst_bodytypetabs.moc"
