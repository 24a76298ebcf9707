/*
 * Tests the hand administration dialog against a simulated controller driven through
 * DigisenseFixture. Each slot builds a fresh fixture and seeds the simulator with geometries,
 * hands, parameters, overridden replies or a protocol version. It then starts the fixture, opens
 * the dialog and checks the hand and geometry models, the commands the simulator logged and the
 * state of the widgets. The simulator is seeded before start and openDialog because the tables are
 * filled when the dialog opens. Before an action, clearReceived empties the log so that f.commands
 * and f.sets show only what that action sent.
 */
#include "digisensefixture.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBox>

// The hand administration's frame and tables against the simulated
// controller: what is read into the hand and geometry tables, what an edit
// of a hand sends, and what opening, locking and the page keys do.
namespace tst_digisensetables {

// Builds a simulated geometry from an id, a description and a per-finger marker count list. Every
// geometry gets the same single hand marker at (1, 2, 3). The geometry table's finger column
// counts the non-zero entries of the list.
SimHandGeometry geometry(const QString &id, const QString &desc, const QList<int> &fingers)
{
    SimHandGeometry g;
    g.id = id;
    g.description = desc;
    g.fingerMarkers = fingers;
    g.handMarkers = simMarkers({{1, 2, 3}});
    return g;
}

// QIcon has no content comparison, so each icon is rendered at 14x14 and compared as an image.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(14, 14).toImage();
}

}

class TestDigisenseTables : public QObject
{
    Q_OBJECT

private slots:
    void handAndGeometryTables()
    {
        using namespace tst_digisensetables;
        DigisenseFixture f;
        // "ga" has markers on three fingers and "gb" on five, which is why the finger column later
        // shows 3 and 5.
        setHandGeometries(f.sim, {geometry("ga", "Three", {2, 2, 2, 0, 0}), geometry("gb", "Five", {1, 1, 1, 1, 1})});
        SimHand h1, h2, h3;
        h1.geometry = "ga";
        // The three hands cover the device cases. h1 has a geometry and a known vendor/model pair.
        // h2 has a vendor with no registered description and no geometry. h3 has a device text
        // with another first word, which the hand table does not read as a device.
        h1.tactileDevice = "oxawpan 12 3 45";
        h2.tactileDevice = "oxawpan 99 3 45";
        h3.tactileDevice = "hovrik1 12 3 45";
        setHands(f.sim, {h1, h2, h3});
        f.sim.setParameter("digisense hand_geometry_for_body_available b01 ga", "yes");
        f.sim.setParameter("digisense hand_geometry_for_body_available b02 gb", "yes");
        f.sim.setParameter("digisense hand_geometry_for_body_available b03 gb", "yes");
        f.sim.setParameter("digisense tactile_feedback_gain ga", "0.300000");
        // Registers "Thimbles" for vendor 12, model 3. h1's device column shows that name, while
        // h2 (vendor 99) falls back to the bare model number "3".
        setDeviceModelDescription(f.sim, "12", "3", "Thimbles");
        // At protocol 1.19 the gain is not read, so column 6 keeps 0.0 and no gain query appears
        // in the log.
        f.setProtocol(1, 19);
        QVERIFY(f.start());
        auto d = f.openDialog();
        QStandardItemModel *hands = d->handModel();
        QCOMPARE(hands->rowCount(), 3);
        QCOMPARE(modelText(hands, 0, 0), QString("H1"));
        QCOMPARE(modelText(hands, 0, 2), QString("Three"));
        QCOMPARE(modelText(hands, 0, 4), QString("Thimbles"));
        // Serials are padded to five digits, so "45" shows as "00045". h3 gets neither a model nor
        // a serial.
        QCOMPARE(modelText(hands, 0, 5), QString("00045"));
        QCOMPARE(modelText(hands, 1, 4), QString("3"));
        QCOMPARE(modelText(hands, 1, 5), QString("00045"));
        QCOMPARE(modelText(hands, 2, 4), QString());
        QCOMPARE(modelText(hands, 2, 5), QString());
        QCOMPARE(modelText(hands, 0, 10), QString("3"));
        QCOMPARE(modelText(hands, 1, 10), QString("3"));    // no geometry
        QCOMPARE(hands->item(0, 6)->data(Qt::EditRole).toDouble(), 0.0);
        QVERIFY(f.commands("milvor2 get digisense tactile_feedback_gain").isEmpty());

        QStandardItemModel *geometries = d->geometryModel();
        QCOMPARE(geometries->rowCount(), 2);
        // Sorted by description: "Five" before "Three".
        QCOMPARE(modelText(geometries, 0, 1), QString("Five"));
        QCOMPARE(modelText(geometries, 0, 3), QString("5"));
        QCOMPARE(modelText(geometries, 0, 5), QString("H2"));
        QCOMPARE(modelText(geometries, 1, 3), QString("3"));
        QCOMPARE(modelText(geometries, 1, 5), QString("H1"));
        QCOMPARE(modelText(geometries, 1, 4), QString("2026-11-30"));
        // The opening must not have logged this error text among its events.
        QVERIFY(!f.events.texts().join('\n').contains("Error ln590"));

        // From protocol 1.20 the gain of a hand with geometry and device is read.
        f.setProtocol(1, 20);
        // Clearing the log first makes f.commands show only what the refresh sent. The reply
        // "0.300000" is stored as the double 0.3.
        f.sim.clearReceived();
        d->refreshHandModel();
        QCOMPARE(f.commands("milvor2 get digisense tactile_feedback_gain"),
                 QStringList{"milvor2 get digisense tactile_feedback_gain ga"});
        QCOMPARE(hands->item(0, 6)->data(Qt::EditRole).toDouble(), 0.3);
    }

    // A deleted geometry leaves a free slot with an empty id: no refresh of
    // the tables asks about it (an error reply, a box at every refresh).
    void freeGeometrySlotIsNotQueried()
    {
        using namespace tst_digisensetables;
        DigisenseFixture f;
        // The middle slot has an empty id and description and stands for a deleted geometry
        // between two live ones.
        setHandGeometries(f.sim, {geometry("ga", "Three", {2, 2, 2, 0, 0}), geometry("", "", {}),
                                  geometry("gb", "Five", {1, 1, 1, 1, 1})});
        SimHand h1;
        h1.geometry = "ga";
        setHands(f.sim, {h1, SimHand()});
        QVERIFY(f.start());
        // The query prefix alone is four words. A logged query with fewer than five words
        // therefore carried no geometry id, and the lambda collects those queries.
        auto queriedWithoutId = [&f] {
            QStringList out;
            for (const QString &c : f.commands("milvor2 get digisense hand_geometry_available"))
                if (c.split(' ', Qt::SkipEmptyParts).size() < 5)
                    out << c;
            return out;
        };
        auto d = f.openDialog();
        // Only the two live geometries become rows.
        QCOMPARE(d->geometryModel()->rowCount(), 2);
        // The free slot itself is still read as t02; only the follow-up query that needs its id
        // must be absent.
        QVERIFY(!f.commands("milvor2 get digisense hand_geometry t02").isEmpty());
        QCOMPARE(queriedWithoutId(), QStringList());
        // f.boxes records message boxes, and none may appear.
        QCOMPARE(f.boxes.boxes().size(), 0);

        // The refreshes after Deselect and after a loaded file.
        child<QTableView>(d.get(), "tableView_selectedHands_ft")->setCurrentIndex(d->handModel()->index(0, 0));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_ft_clicked");
        QCOMPARE(f.sim.parameter("digisense hand_geometry_of_body b01"), QString("none"));
        // refreshAll stands for the refresh that follows a loaded file.
        d->refreshAll();
        QCOMPARE(d->geometryModel()->rowCount(), 2);
        QCOMPARE(queriedWithoutId(), QStringList());
        QCOMPARE(f.boxes.boxes().size(), 0);
    }

    void calibrationIcons()
    {
        using namespace tst_digisensetables;
        DigisenseFixture f;
        setHandGeometries(f.sim, {geometry("ga", "Three", {3, 3, 3, 0, 0})});
        SimHand h1, h2, h3;
        h1.calibrated = h2.calibrated = true;
        h1.geometry = "ga";
        // h1 is calibrated and has a geometry, h2 is calibrated without one, and h3 is neither.
        setHands(f.sim, {h1, h2, h3});
        f.sim.setParameter("digisense hand_geometry_for_body_available b01 ga", "yes");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QStandardItemModel *hands = d->handModel();
        // The icons compare as green for h1, yellow for h2 and red for h3.
        QCOMPARE(iconImage(hands->item(0, 8)->icon()), iconImage(QIcon(":/res/green.png")));
        QCOMPARE(iconImage(hands->item(1, 8)->icon()), iconImage(QIcon(":/res/yellow.png")));
        QCOMPARE(iconImage(hands->item(2, 8)->icon()), iconImage(QIcon(":/res/red.png")));
        // The red cell of the uncalibrated hand carries no flags, so it can be neither selected
        // nor edited.
        QCOMPARE(hands->item(2, 8)->flags(), Qt::NoItemFlags);
        // Column 9's edit value is true for calibrated h2 and false for h3.
        QVERIFY(hands->item(1, 9)->data(Qt::EditRole).toBool());
        QVERIFY(!hands->item(2, 9)->data(Qt::EditRole).toBool());
    }

    void editingAHandName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QString>("event");
        // Each row gives the typed name, the set commands expected and an event text that must be
        // logged (empty for none). A percent sign passes through inside the quotes and embedded
        // double quotes are dropped. A name equal to the stored one sends nothing, and 180
        // characters are refused with an error event.
        QTest::newRow("percent") << "50% hand" << QStringList{"milvor2 set body desc digisense b01 \"50% hand\""}
                                 << QString();
        QTest::newRow("quote") << "my \"best\" hand"
                               << QStringList{"milvor2 set body desc digisense b01 \"my best hand\""} << QString();
        QTest::newRow("unchanged") << "As stored" << QStringList() << QString();
        QTest::newRow("too long") << QString(180, 'x') << QStringList()
                                  << "Error ln4563: Unable to set description of digisense hand";
    }
    void editingAHandName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, sets);
        QFETCH(QString, event);
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The stored name is set after the dialog opened. The edit reads it back (the single get
        // checked below) and compares against it, which is how the "unchanged" row sends no set.
        f.sim.setParameter("body desc digisense b01", "\"As stored\"");
        QTableView *view = child<QTableView>(d.get(), "tableView_selectedHands_ft");
        view->setCurrentIndex(d->handModel()->index(0, 1));
        // The log and events are cleared so that only the edit's traffic is compared.
        f.sim.clearReceived();
        f.events.clear();
        d->handModel()->item(0, 1)->setText(typed);
        QCOMPARE(f.sets(), sets);
        QCOMPARE(f.commands("milvor2 get body desc"), QStringList{"milvor2 get body desc digisense b01"});
        if (!event.isEmpty())
            QVERIFY(f.events.texts().contains(event));
        if (!sets.isEmpty())
            QCOMPARE(f.sim.parameter("body desc digisense b01"), sets.first().mid(36));
    }

    void notAvailableAndLocked()
    {
        DigisenseFixture f;
        // Protocol 0.16 makes the dialog report Digisense as unavailable. The label shows the
        // error, the controls are disabled, the hand table stays empty and not even the geometry
        // count is asked.
        f.setProtocol(0, 16);
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCOMPARE(child<QLabel>(d.get(), "label_error")->text(),
                 QString("<b><font color=red>Digisense is not available!</font></b>"));
        QVERIFY(!child<QSpinBox>(d.get(), "spinBox_numberOfHands")->isEnabled());
        QVERIFY(!child<QPushButton>(d.get(), "pushButton_calibrate_ftc")->isEnabled());
        QCOMPARE(d->handModel()->rowCount(), 0);
        QVERIFY(f.commands("milvor2 get digisense number_of_hand_geometries").isEmpty());

        DigisenseFixture g;
        // A second fixture answers is_changeable with "no", which locks the dialog. The two hands
        // are still listed, but every editing control is disabled while both save buttons stay
        // usable.
        g.sim.overrideReply("milvor2 get config is_changeable", "milvor2 set config is_changeable no");
        QVERIFY(g.start());
        auto locked = g.openDialog();
        QVERIFY(locked->isLocked());
        QCOMPARE(locked->handModel()->rowCount(), 2);
        for (const char *name : {"spinBox_numberOfHands", "pushButton_select_ft", "pushButton_load_ft",
                                 "pushButton_calibrate_tl", "pushButton_calibrate_bc", "checkBox_tfActive",
                                 "pushButton_calibrate_ftc", "frame_tt"})
            QVERIFY2(!child<QWidget>(locked.get(), name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(locked.get(), "pushButton_save_ft")->isEnabled());
        QVERIFY(child<QPushButton>(locked.get(), "pushButton_save_bc")->isEnabled());
    }

    void pageKeysAndTimers()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        QToolBox *box = child<QToolBox>(d.get(), "toolBox");
        // Key 6 opens the sixth page, index 5. From that last page F4 lands on the first page, and
        // from the first page F3 lands on the last.
        QTest::keyClick(d.get(), Qt::Key_6);
        QCOMPARE(box->currentIndex(), 5);
        QCOMPARE(box->itemText(5), QString("Tactile Test"));
        QTest::keyClick(d.get(), Qt::Key_F4);
        QCOMPARE(box->currentIndex(), 0);
        QTest::keyClick(d.get(), Qt::Key_F3);
        QCOMPARE(box->currentIndex(), 5);

        // Each page runs its own timer: page 1 the tracked timer at 603 ms, page 3 the image timer
        // and page 4 the tactile device timer. The measurement timer is started by hand to show
        // that page 4 stops it while page 1 leaves it running. Page 0 stops all four.
        box->setCurrentIndex(1);
        QVERIFY(d->trackedTimer()->isActive());
        QCOMPARE(d->trackedTimer()->interval(), 603);
        d->measurementTimer()->start(600);
        box->setCurrentIndex(4);
        QVERIFY(d->tactileDeviceTimer()->isActive());
        QVERIFY(!d->measurementTimer()->isActive());
        d->measurementTimer()->start(600);
        box->setCurrentIndex(1);
        QVERIFY(d->measurementTimer()->isActive());
        QVERIFY(!d->tactileDeviceTimer()->isActive());
        box->setCurrentIndex(3);
        QVERIFY(d->imageTimer()->isActive());
        box->setCurrentIndex(0);
        for (QTimer *t : {d->imageTimer(), d->measurementTimer(), d->trackedTimer(), d->tactileDeviceTimer()})
            QVERIFY(!t->isActive());
    }

    void numberOfHands()
    {
        DigisenseFixture f;
        // The maximum is answered with an error reply. The spin box then falls back to a maximum
        // of 4, and the failure is logged as an event.
        f.sim.overrideReply("milvor2 get digisense max_number_of_hands", "milvor2 err -2 \"no\"");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QSpinBox *spin = child<QSpinBox>(d.get(), "spinBox_numberOfHands");
        QCOMPARE(spin->maximum(), 4);
        QVERIFY(f.events.texts().contains("Error ln662: Unable to get info maximum number of hands"));
        // The opening sent no number of hands.
        QVERIFY(f.commands("milvor2 set digisense number_of_hands").isEmpty());
        QTableView *view = child<QTableView>(d.get(), "tableView_selectedHands_tl");
        // Row 1 of the tl table is selected to check where the selection goes when the count
        // changes.
        view->selectRow(1);
        f.sim.clearReceived();
        // Setting 4 sends one set and grows the table to four rows. Since 4 equals the maximum,
        // the limit label appears.
        spin->setValue(4);
        QCOMPARE(f.sets(), QStringList{"milvor2 set digisense number_of_hands 4"});
        QCOMPARE(d->handModel()->rowCount(), 4);
        QCOMPARE(child<QLabel>(d.get(), "label_max_error")->text(),
                 QString("<b><font color=red>Max. number of bodies is reached!</font></b>"));
        QCOMPARE(view->currentIndex().row(), 1);
        // Going down to one hand removes row 1, so the current row moves to 0 and the limit label
        // is emptied.
        spin->setValue(1);
        QCOMPARE(child<QLabel>(d.get(), "label_max_error")->text(), QString());
        QCOMPARE(view->currentIndex().row(), 0);
    }

    // Hands go on the wire as "b%02d": a larger count is a failed read, shown
    // as none and never written back.
    void numberOfHandsBeyondTheWireIsAFailedRead()
    {
        DigisenseFixture f;
        // Both values are seeded before start so that the opening reads them. A count of 100 needs
        // three digits after the "b".
        f.sim.setParameter("digisense max_number_of_hands", "99");
        f.sim.setParameter("digisense number_of_hands", "100");
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The failed read shows as 0 hands.
        QCOMPARE(child<QSpinBox>(d.get(), "spinBox_numberOfHands")->value(), 0);
        QVERIFY(f.events.texts().contains("Error ln672: Unable to get info number of hands"));
        QVERIFY(f.commands("milvor2 set digisense number_of_hands").isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestDigisenseTables)
#include "tst_digisensetables.moc"
