/*
 * Tests the channel combo box: the grid of channel cells in its popup table, the colour and weight
 * marks on suggested and marked channels, and what a pick sends to the controller. Two helpers map
 * a channel number n to the table cell at row (n-1)/10, column (n-1)%10: one reads the cell's text
 * and one picks it the way an operator does. The tests that involve a settings dialog start a
 * GyrofusionFixture first and build the dialog on its io object. They then check the commands the
 * simulator received or the io object prepared.
 */
#include "channelcombobox.h"
#include "gyrofusionfixture.h"
#include "testmain.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTableWidget>

namespace tst_channelcombobox {

// Ids used verbatim in the expected set commands: the transceiver's set command carries
// ComboDongle, and the sensor box is built with RadioSensor.
const char ComboDongle[] = "0x5476 0x0010 '00A1'";
const char RadioSensor[] = "0x5476 0x0021 '0001'";

QString cellText(const ChannelComboBox &box, int n)
{
    const QTableWidget *t = box.channelTable();
    const QTableWidgetItem *item = t->item((n - 1) / 10, (n - 1) % 10);
    return item ? item->text() : QStringLiteral("<none>");
}

// The operator picks cell n in the popup, which closes and loses the focus,
// and the combo box reports the choice.
void choose(ChannelComboBox &box, int n)
{
    // Same cell arithmetic as cellText; the cell is made current before the focus-out that stands
    // for the popup closing.
    box.channelTable()->setCurrentCell((n - 1) / 10, (n - 1) % 10);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box.channelTable(), &out);
    // The test emits activated itself, with whatever index the box holds after the focus-out.
    emit box.activated(box.currentIndex());
}

} // namespace tst_channelcombobox

// The radio channel combo boxes of the Settings table.
class TestChannelComboBox : public QObject
{
    Q_OBJECT

private slots:
    // By default there are three rows: cell 1 is empty, 2 to 25 are numbered and 26 to 30 are
    // empty. The ranges 0..10 and 10..5 leave that grid as it was. The range 2..81 grows it to
    // nine rows, (81-1)/10+1. setChannel(90) lies outside the range and keeps 20.
    void gridOfChannels()
    {
        using namespace tst_channelcombobox;
        ChannelComboBox box(nullptr, QString());
        QCOMPARE(box.channelTable()->rowCount(), 3);
        QCOMPARE(cellText(box, 1), QString());
        QCOMPARE(cellText(box, 2), QString("2"));
        QCOMPARE(cellText(box, 25), QString("25"));
        for (int n = 26; n <= 30; ++n)
            QCOMPARE(cellText(box, n), QString());
        box.setChannelRange(0, 10);
        box.setChannelRange(10, 5);
        QCOMPARE(box.channelTable()->rowCount(), 3);
        QCOMPARE(cellText(box, 25), QString("25"));
        box.setChannelRange(2, 81);
        QCOMPARE(box.channelTable()->rowCount(), 9);
        QCOMPARE(cellText(box, 81), QString("81"));

        box.setChannel(20);
        QCOMPARE(box.currentChannel(), 20);
        QCOMPARE(box.currentText(), QString("20"));
        box.setChannel(90);
        QCOMPARE(box.currentChannel(), 20);
    }

    // Channel 7 is shown when the suggestion marks go to 7 and then 8, turning cell 8 green. After
    // setMarkedChannels({7, 8}) the shown cell 7 stays green, while marked cell 8 takes the
    // disabled base colour. Both are weight 75, and unmarked 9 keeps the active base colour.
    void marksLeaveTheShownCellAlone()
    {
        ChannelComboBox box(nullptr, QString());
        box.setChannel(7);
        box.setMarkSuggestedChannel(7);
        box.setMarkSuggestedChannel(8);
        QCOMPARE(box.cellOf(8)->background().color(), QColor(Qt::green));
        box.setMarkedChannels({7, 8});
        QCOMPARE(box.cellOf(7)->background().color(), QColor(Qt::green));
        QCOMPARE(box.cellOf(7)->font().weight(), 75);
        QCOMPARE(box.cellOf(8)->background().color(), QApplication::palette().color(QPalette::Disabled, QPalette::Base));
        QCOMPARE(box.cellOf(9)->background().color(), QApplication::palette().color(QPalette::Active, QPalette::Base));
        QCOMPARE(box.cellOf(8)->font().weight(), 75);
    }

    // The box has the dialog as owner but an empty id: picking 12 shows 12, picking the empty cell
    // 1 keeps 12, and the simulator receives no command.
    void plainChooserShowsTheChoiceAndNeverCallsItsOwner()
    {
        using namespace tst_channelcombobox;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        ChannelComboBox box(&d, QString());
        box.setChannel(5);
        choose(box, 12);
        QCOMPARE(box.currentChannel(), 12);
        QCOMPARE(box.currentText(), QString("12"));
        choose(box, 1);   // an empty cell
        QCOMPARE(box.currentChannel(), 12);
        QCOMPARE(f.sim.commands(), QStringList());
    }

    // The transceiver's box starts the change and with it the table rebuild
    // that replaces the box itself.
    void transceiverChoiceChangesTheChannel()
    {
        using namespace tst_channelcombobox;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        // A QPointer turns null once the rebuild deletes the box, which the later QTRY_VERIFY
        // waits for; a raw pointer would dangle there.
        QPointer<ChannelComboBox> box =
            qobject_cast<ChannelComboBox *>(d.form().tableWidget->cellWidget(0, InertialSettingsDlg::ColumnChannel));
        QVERIFY(box);
        QCOMPARE(box->currentChannel(), 12);
        QCOMPARE(box->cellOf(15)->font().weight(), 75);   // suggested
        // Earlier traffic is cleared so the later checks see only what the pick caused.
        f.sim.clearReceived();
        choose(*box, 20);
        QVERIFY(f.sets().contains(QString("milvor2 set inertial transceiver_radio_channel %1 20").arg(ComboDongle)));
        QTRY_VERIFY(!box);
        auto *rebuilt =
            qobject_cast<ChannelComboBox *>(d.form().tableWidget->cellWidget(0, InertialSettingsDlg::ColumnChannel));
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->currentChannel(), 20);
    }

    // Unarmed, switching between 12 and 30 sends nothing. Armed, the pick is prepared as one
    // sync-prefixed set command, the extra item 30 disappears, and the rebuild asks for the
    // transceiver count again.
    void sensorBoxWritesOnlyWhenArmed()
    {
        using namespace tst_channelcombobox;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();   // the transceiver shows channel 12
        SensorChannelCombo box(f.io.get(), &d, RadioSensor);
        box.addItem("12", 12);
        box.addItem("30", 30);   // the sensor's own channel, no transceiver's
        // The simulator reports 30 as the sensor's channel before any pick, so the unarmed
        // switches have a value to differ from.
        f.sim.setParameter(QString("inertial sensor_radio_channel ") + RadioSensor, "30");
        f.sim.clearReceived();
        box.setCurrentIndex(0);
        box.setCurrentIndex(1);
        QCOMPARE(f.sim.commands(), QStringList());

        box.setArmed(true);
        // Earlier prepared commands are dropped so the comparison holds only the armed pick's
        // command.
        f.io->prepared.clear();
        box.setCurrentIndex(0);
        QCOMPARE(f.io->prepared, QStringList({QString("sync 10000 quiet|milvor2 set inertial sensor_radio_channel %1 12").arg(RadioSensor)}));
        QCOMPARE(box.findText("30"), -1);   // its old extra channel is gone
        QVERIFY(f.sim.commands().contains("milvor2 get inertial number_of_transceivers"));   // the table rebuilt
    }
};

MILVOR2_TEST_MAIN(TestChannelComboBox)
#include "tst_channelcombobox.moc"
