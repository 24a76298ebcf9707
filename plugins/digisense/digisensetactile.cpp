// Pages "Tactile" and "Tactile Test": the tactile switch, tactile devices
// given to hands, and test signals to the fingers.

#include "digisenseadministrationdlg.h"

#include "digisensetexts.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QTableView>

using namespace DigisenseText;

// Drives two pages of the administration dialog through m_link text commands. A check box switches
// the controller's tactile feature. The select and deselect buttons bind a tactile device (vendor,
// model, serial) to one hand's body or unbind it. The test buttons send a test signal to fingers 1
// to 3 of the hand chosen on the test page. Hand rows are zero-based while controller bodies are
// one-based, so row 0 is sent as b01. Select, once its final command succeeds, and deselect in
// every case end in afterTactileAssignment, which refreshes the hand model and re-selects the rows
// the user had.
void DigisenseAdministrationDlg::on_checkBox_tfActive_stateChanged(int state)
{
    // m_handlersArmed is cleared while the code itself changes the box, so such changes send
    // nothing to the controller.
    if (!m_handlersArmed)
        return;
    if (!m_link.set(state == Qt::Checked ? "digisense tactile_enabled yes" : "digisense tactile_enabled no")) {
        // Back to the previous state without sending it again.
        m_handlersArmed = false;
        checkBox_tfActive->setChecked(state != Qt::Checked);
        m_handlersArmed = true;
    }
    // The tables follow the box's state after any revert, not the state that was asked for; while
    // m_locked is set they are left as they are.
    if (!m_locked) {
        tableView_selectedHands_tf->setEnabled(checkBox_tfActive->isChecked());
        tableView_tactileDevices_tf->setEnabled(checkBox_tfActive->isChecked());
    }
    updateTestButtons_tt();
    updateSelectButton_tf();
    updateDeselectButton_tf();
}

void DigisenseAdministrationDlg::disconnectTactileDeviceOfHand(int hand)
{
    QString device;
    // The unbind is sent only when the hand's device can be read and is something other than none;
    // row 2 is sent as b03.
    if (m_link.getText(&device, "digisense tactile_device_of_body b%.2d", hand + 1) && device != QLatin1String("none")
        && !m_link.set("digisense tactile_device_of_body b%.2d none", hand + 1))
        report(QStringLiteral("Error ln2056: Unable to disconnect hand and tactile device"));
}

void DigisenseAdministrationDlg::disconnectTactileDeviceFromHands(const QString &vendor, const QString &model,
                                                                  const QString &serial)
{
    int hands = 0;
    // Without a hand count nothing is unbound.
    if (!m_link.getCount(&hands, CountLimit::Numbered, "digisense number_of_hands"))
        return;
    TactileDevice wanted;
    wanted.vendor = vendor;
    wanted.model = model;
    wanted.serial = serial;
    // Controller hands run from 1 to hands. An unreadable hand is reported and skipped, and only
    // hands whose device text namesTactileDevice matches against wanted are set to none.
    for (int i = 1; i <= hands; ++i) {
        QString device;
        if (!m_link.getText(&device, "digisense tactile_device_of_body b%2.2d", i)) {
            report(QStringLiteral("Error ln2070: Unable to disconnect hand and tactile device"));
            continue;
        }
        if (namesTactileDevice(device, wanted) && !m_link.set("digisense tactile_device_of_body b%2.2d none", i))
            report(QStringLiteral("Error ln2082: Unable to disconnect hand and tactile device"));
    }
}

void DigisenseAdministrationDlg::afterTactileAssignment(int firstPageRow)
{
    // Rows of both hand tables are read before refreshHandModel and selected again after it. The
    // first page's row is passed in by the caller, which reads it before making its own changes.
    const int rowTf = currentRow(tableView_selectedHands_tf);
    const int rowTt = currentRow(tableView_selectedHands_tt);
    refreshHandModel();
    selectRow(tableView_selectedHands_tf, rowTf);
    selectRow(tableView_selectedHands_tt, rowTt);
    refreshCalibrationStatus();
    updateGainEditable();
    selectRow(tableView_selectedHands_ft, firstPageRow);
    updateSelectButton_tf();
    updateDeselectButton_tf();
}

void DigisenseAdministrationDlg::on_pushButton_select_tf_clicked()
{
    const int firstPageRow = currentRow(tableView_selectedHands_ft);
    const int h = currentRow(tableView_selectedHands_tf);
    const int d = currentRow(tableView_tactileDevices_tf);
    if (h < 0) {
        report(QStringLiteral("Error ln1776: No hand selected"));
        return;
    }
    if (d < 0) {
        report(QStringLiteral("Error ln1781: No tactile device selected"));
        return;
    }
    // Columns 2, 3 and 4 of the device row hold vendor, model and serial; a missing item gives an
    // empty string.
    auto device = [this, d](int c) {
        QStandardItem *i = m_tactileDeviceModel.item(d, c);
        return i ? i->text() : QString();
    };
    const QString vendor = device(2), model = device(3), serial = device(4);
    // The hand's old device is unbound and the chosen device is taken off any hand that has it,
    // both before the new binding, so no other hand keeps this device when those commands succeed.
    disconnectTactileDeviceOfHand(h);
    disconnectTactileDeviceFromHands(vendor, model, serial);
    // The texts are converted to Latin-1 byte arrays to feed the printf-style %s arguments.
    const QByteArray v = vendor.toLatin1(), m = model.toLatin1(), s = serial.toLatin1();
    if (!m_link.set("digisense tactile_device_of_body b%2.2d oxawpan %s %s %s", h + 1, v.constData(), m.constData(),
                    s.constData())) {
        report(QStringLiteral("Error ln1796: Unable to set tactile device"));
        return;
    }
    afterTactileAssignment(firstPageRow);
}

void DigisenseAdministrationDlg::on_pushButton_deselect_tf_clicked()
{
    const int firstPageRow = currentRow(tableView_selectedHands_ft);
    const int h = currentRow(tableView_selectedHands_tf);
    if (h < 0) {
        QMessageBox::information(this, QStringLiteral("Milvor2"), tr("Please select hand to disconnect tactile device"),
                                 QMessageBox::Ok);
        return;
    }
    if (!m_link.set("digisense tactile_device_of_body b%2.2d none", h + 1))
        report(QStringLiteral("Error ln1827: Unable to disconnect hand and tactile device"));
    afterTactileAssignment(firstPageRow);
}

void DigisenseAdministrationDlg::on_tableView_selectedHands_tf_clicked(const QModelIndex &index)
{
    // A click in the HandCal column selects the whole current row; the row is then kept in
    // m_handRow_tf.
    if (index.column() == HandCal)
        tableView_selectedHands_tf->selectRow(currentRow(tableView_selectedHands_tf));
    m_handRow_tf = currentRow(tableView_selectedHands_tf);
    updateSelectButton_tf();
    updateDeselectButton_tf();
}

void DigisenseAdministrationDlg::on_tableView_tactileDevices_tf_clicked(const QModelIndex &)
{
    updateSelectButton_tf();
    updateDeselectButton_tf();
}

void DigisenseAdministrationDlg::on_tableView_selectedHands_tt_clicked(const QModelIndex &index)
{
    if (index.column() == HandCal)
        tableView_selectedHands_tt->selectRow(currentRow(tableView_selectedHands_tt));
    updateTestButtons_tt();
    m_handRow_tt = currentRow(tableView_selectedHands_tt);
}

void DigisenseAdministrationDlg::testTactileFinger(int finger)
{
    // Rows are zero-based, so hand is row + 1; a row below zero gives a hand below 1, and nothing
    // is sent.
    const int hand = currentRow(tableView_selectedHands_tt) + 1;
    if (hand < 1) {
        report(QStringLiteral("Digisense test tactile hand ID=%1, exit function").arg(hand));
        return;
    }
    // Finger 2 of row 0 with the fixed level 1.0 goes out as b01 f2 1.00; any non-zero result of
    // send is reported.
    const int result = m_link.send(nullptr, "milvor2 digisense test_tactile_finger b%2.2d f%1.1d %2.2f", hand, finger, 1.0);
    if (result != 0)
        report(QStringLiteral("Digisense test tactile error no=%1").arg(result));
}

void DigisenseAdministrationDlg::on_pushButton_handTest_tt_clicked()
{
    const int hand = currentRow(tableView_selectedHands_tt) + 1;
    if (hand < 1) {
        report(QStringLiteral("digisense test tactile hand ID=%1, exit function").arg(hand));
        return;
    }
    // Fingers 1 to 3 get a test signal one after another, each through testTactileFinger.
    for (int f = 1; f <= 3; ++f)
        testTactileFinger(f);
}

void DigisenseAdministrationDlg::on_pushButton_testFinger1_tt_clicked()
{
    testTactileFinger(1);
}

void DigisenseAdministrationDlg::on_pushButton_testFinger2_tt_clicked()
{
    testTactileFinger(2);
}

void DigisenseAdministrationDlg::on_pushButton_testFinger3_tt_clicked()
{
    testTactileFinger(3);
}
