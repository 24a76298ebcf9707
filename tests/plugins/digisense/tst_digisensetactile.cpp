/*
 * Tests the Tactile and Tactile Test pages of the dialog against the simulated controller through
 * DigisenseFixture. Each slot seeds the simulator with hands, devices or replies, starts the
 * fixture and opens the dialog, then clears the received log. It then triggers a private slot by
 * name through QMetaObject::invokeMethod, a click or a model edit, and compares the commands sent
 * with the hand or device table. ModalAnswerer answers any message box that a slot opens.
 */
#include "digisensefixture.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QToolBox>

// Pages "Tactile" and "Tactile Test" against the simulated controller.
namespace tst_digisensetactile {

// Keeps only set commands containing "tactile", so other sets an action sends do not enter the
// comparison.
QStringList tactileSets(const DigisenseFixture &f)
{
    return f.sets().filter("tactile");
}

}

class TestDigisenseTactile : public QObject
{
    Q_OBJECT

private slots:
    void deviceList()
    {
        DigisenseFixture f;
        SimTactileDevice a;
        // Device a keeps the simulator defaults. b has another vendor and model, a seven-digit
        // serial and no description.
        SimTactileDevice b;
        b.vendor = "18";
        b.model = "4";
        b.serial = "1234567";
        b.description.clear();
        setTactileDevices(f.sim, {a, b});
        QVERIFY(f.start());
        auto d = f.openDialog();
        QStandardItemModel *devices = d->tactileDeviceModel();
        QCOMPARE(devices->rowCount(), 2);
        // The device list shows the description when there is one, otherwise the model number
        // ("4"). Its serial column pads to five digits ("00123") or cuts a longer serial to five
        // ("12345"), while column 4 keeps the full serial.
        QCOMPARE(modelText(devices, 0, 0), QString("Tactile thimbles"));
        QCOMPARE(modelText(devices, 0, 1), QString("00123"));
        QCOMPARE(modelText(devices, 1, 0), QString("4"));
        QCOMPARE(modelText(devices, 1, 1), QString("12345"));
        QCOMPARE(modelText(devices, 1, 4), QString("1234567"));
        // With devices present the activation box is enabled. It is unchecked because
        // tactile_enabled was not set to yes here.
        QVERIFY(child<QCheckBox>(d.get(), "checkBox_tfActive")->isEnabled());
        QVERIFY(!child<QCheckBox>(d.get(), "checkBox_tfActive")->isChecked());
    }

    void assignReleasesTheOtherHandFirst()
    {
        DigisenseFixture f;
        QList<SimHand> hands;
        for (int i = 0; i < 4; ++i)
            hands << SimHand();
        // Hand 4 (b04) already holds the device that is about to be given to hand 2.
        hands[3].tactileDevice = "oxawpan 17 3 123";
        setHands(f.sim, hands);
        f.sim.setParameter("digisense tactile_enabled", "yes");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCOMPARE(modelText(d->handModel(), 3, 5), QString("00123"));
        child<QTableView>(d.get(), "tableView_selectedHands_tf")->setCurrentIndex(d->handModel()->index(1, 0));
        child<QTableView>(d.get(), "tableView_tactileDevices_tf")->setCurrentIndex(d->tactileDeviceModel()->index(0, 0));
        f.sim.clearReceived();
        // The assignment first releases b04 with "none" and only then gives the device to b02. The
        // order is part of the check, and the serial moves from row 3 to row 1.
        QMetaObject::invokeMethod(d.get(), "on_pushButton_select_tf_clicked");
        QCOMPARE(tst_digisensetactile::tactileSets(f),
                 QStringList({"milvor2 set digisense tactile_device_of_body b04 none",
                              "milvor2 set digisense tactile_device_of_body b02 oxawpan 17 3 123"}));
        QCOMPARE(modelText(d->handModel(), 1, 5), QString("00123"));
        QCOMPARE(modelText(d->handModel(), 3, 5), QString());
    }

    // The gain slider draws in its own cell, its tick marks too: painted
    // into a blank picture of the table, nothing lands outside the cell.
    void gainSliderStaysInItsCell()
    {
        DigisenseFixture f;
        f.sim.setParameter("digisense tactile_device_of_body b01", "oxawpan 17 3 123");
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The size and page are fixed so that the gain column has a real cell. The guard below
        // checks that the cell sits right of the other columns and is over 40 pixels wide.
        d->resize(1200, 621);
        child<QToolBox>(d.get(), "toolBox")->setCurrentIndex(4);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTableView *view = child<QTableView>(d.get(), "tableView_selectedHands_tf");
        QCOMPARE(modelText(d->handModel(), 0, 2), QString("Left hand"));
        QCOMPARE(modelText(d->handModel(), 0, 5), QString("00123"));
        const QModelIndex gain = d->handModel()->index(0, 6);
        const QRect cell = view->visualRect(gain);
        QVERIFY2(cell.left() > 100 && cell.width() > 40, qPrintable(QString("cell at %1, %2 wide").arg(cell.left()).arg(cell.width())));

        // The delegate paints into a transparent image the size of the viewport, with the cell as
        // its rect. Every pixel left with non-zero alpha is counted as either inside or outside
        // the cell.
        QImage picture(view->viewport()->size(), QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            option.rect = cell;
            view->itemDelegateForColumn(6)->paint(&painter, option, gain);
        }
        int inside = 0;
        QStringList outside;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) != 0) {
                    // Up to five outside pixels are named in the failure message. Painting nothing
                    // at all also fails the test.
                    if (cell.contains(x, y))
                        ++inside;
                    else if (outside.size() < 5)
                        outside << QString("(%1, %2)").arg(x).arg(y);
                }
        QVERIFY(inside > 0);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(' ')));
        d->hide();
    }

    void deselect()
    {
        DigisenseFixture f;
        SimHand h;
        h.tactileDevice = "oxawpan 17 3 123";
        setHands(f.sim, {h});
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The answerer presses OK on the box that opens when no hand is current.
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        child<QTableView>(d.get(), "tableView_selectedHands_tf")->setCurrentIndex(QModelIndex());
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_tf_clicked");
        // Boxes are recorded as title and text joined by "|". No set is sent without a current
        // hand.
        QCOMPARE(answerer.boxes(), QStringList{"Milvor2|Please select hand to disconnect tactile device"});
        QCOMPARE(f.sets(), QStringList());
        child<QTableView>(d.get(), "tableView_selectedHands_tf")->setCurrentIndex(d->handModel()->index(0, 0));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_tf_clicked");
        // With row 0 current, b01's device is set to "none" and its serial cell empties.
        QCOMPARE(f.sets(), QStringList{"milvor2 set digisense tactile_device_of_body b01 none"});
        QCOMPARE(modelText(d->handModel(), 0, 5), QString());
    }

    void feedbackGain()
    {
        DigisenseFixture f;
        SimHand h;
        h.geometry = "geo-left";
        h.calibrated = true;
        h.markers = simMarkers({{0, 0, 0}, {60, 0, 0}, {0, 45, 0}, {10, 10, 35}});
        h.tactileDevice = "oxawpan 17 3 123";
        setHands(f.sim, {h});
        f.sim.setParameter("digisense tactile_feedback_gain geo-left", "0.700000");
        // At protocol 1.20 the gain "0.700000" is read at opening, and the gain cell is editable.
        f.setProtocol(1, 20);
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCOMPARE(d->handModel()->item(0, 6)->data(Qt::EditRole).toDouble(), 0.7);
        QVERIFY(d->handModel()->item(0, 6)->flags() & Qt::ItemIsEditable);
        child<QToolBox>(d.get(), "toolBox")->setCurrentIndex(4);
        child<QTableView>(d.get(), "tableView_selectedHands_tf")->setCurrentIndex(d->handModel()->index(0, 6));
        f.sim.clearReceived();
        // An edit sends the gain with six decimals, so -0.3 becomes "-0.300000".
        d->handModel()->item(0, 6)->setData(-0.3, Qt::EditRole);
        QCOMPARE(f.sets(), QStringList{"milvor2 set digisense tactile_feedback_gain geo-left -0.300000"});
        // The gain the controller already has: nothing to send.
        f.sim.setParameter("digisense tactile_feedback_gain geo-left", "0.500000");
        f.sim.clearReceived();
        // Before sending, the edit reads the controller's gain. Here 0.5 equals the stored
        // "0.500000", so only the get appears.
        d->handModel()->item(0, 6)->setData(0.5, Qt::EditRole);
        QCOMPARE(f.commands("milvor2 get digisense tactile_feedback_gain"),
                 QStringList{"milvor2 get digisense tactile_feedback_gain geo-left"});
        QCOMPARE(f.sets(), QStringList());
    }

    void handTest()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QTableView>(d.get(), "tableView_selectedHands_tt")->setCurrentIndex(d->handModel()->index(0, 0));
        f.sim.clearReceived();
        // The test button sends one finger test each for f1, f2 and f3 of b01, all with 1.00.
        QMetaObject::invokeMethod(d.get(), "on_pushButton_handTest_tt_clicked");
        QCOMPARE(f.commands("milvor2 digisense"), QStringList({"milvor2 digisense test_tactile_finger b01 f1 1.00",
                                                               "milvor2 digisense test_tactile_finger b01 f2 1.00",
                                                               "milvor2 digisense test_tactile_finger b01 f3 1.00"}));
    }

    void refusedSwitchGoesBackOnce()
    {
        DigisenseFixture f;
        // Every tactile_enabled set is refused with an error reply.
        f.sim.overrideReply("milvor2 set digisense tactile_enabled", "milvor2 err -1 \"refused\"");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCheckBox *active = child<QCheckBox>(d.get(), "checkBox_tfActive");
        QVERIFY(!active->isChecked());
        f.sim.clearReceived();
        // The click sends exactly one set. After the refusal the box goes back to unchecked
        // without sending a second set.
        active->click();
        QCOMPARE(tst_digisensetactile::tactileSets(f), QStringList{"milvor2 set digisense tactile_enabled yes"});
        QVERIFY(!active->isChecked());
        // With the faults cleared, the same click goes through and the simulator holds "yes".
        f.sim.clearFaults();
        active->click();
        QVERIFY(active->isChecked());
        QCOMPARE(f.sim.parameter("digisense tactile_enabled"), QString("yes"));
    }
};

MILVOR2_TEST_MAIN(TestDigisenseTactile)
#include "tst_digisensetactile.moc"
