/*
 * Handles the device side of HovrikSettingsDlg. The available table lists serial-port devices and
 * then radio devices read from the controller; four hidden columns hold the sort key, vendor,
 * model and serial that Select reads back. The assigned table shows one row per shown body from
 * records. snapshot keeps the records as readAssignments read them, and undo keeps, per body, what
 * to put back for bodies above the opening number. Select and Deselect write to the controller at
 * once, re-read, refresh the flash table and redraw through afterAssignmentChange, which sets
 * changed for applyAssignment.
 */
#include "hovriksettingsdlg.h"

#include "controllercount.h"
#include "liveoutput.h"

#include "backendversions.h"
#include "flashintensitytable.h"
#include "iomanager.h"
#include "ui_hovriksettingsdlg.h"

#include <QHeaderView>
#include <QLayout>
#include <QStyle>

#include <cstring>

// The device tables, the body records with their undo bookkeeping, and
// Select and Deselect.

using namespace HovrikDevices;

namespace {

// Row height for both tables.
const int AssignmentRowHeight = 20;

// Column order of the available table; setupTables hides the first four.
enum AvailableColumn { KeyColumn, VendorColumn, ModelColumn, SerialColumn, DescriptionColumn, PortColumn };

// An unfilled cell reads as an empty string.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}


}

// Sets the column titles and minimum widths. The assigned table needs room for five equal columns,
// each as wide as the widest title plus 3 pixels: a widest title of 90 gives 5 x 93 = 465 pixels,
// plus both frames and a scroll bar.
void HovrikSettingsDlg::setupTables()
{
    QTableWidget *available = ui->tablewidget_availableHovriks;
    available->setColumnCount(6);
    available->setHorizontalHeaderLabels({tr("SortColumn_Key"), tr("Vendor"), tr("Model_intern"), tr("Serial"),
                                          tr("Model"), tr("Serial/Port")});
    for (int c = KeyColumn; c <= SerialColumn; ++c)
        available->hideColumn(c);
    available->horizontalHeader()->setSectionsClickable(false);
    available->horizontalHeader()->setStretchLastSection(true);
    available->verticalHeader()->hide();

    QTableWidget *assigned = ui->tablewidget_assignedHovriks;
    assigned->setColumnCount(5);
    assigned->setHorizontalHeaderLabels(
        {tr("Hovrik ID"), tr("Model"), tr("Serial/Port"), tr("Sync groups"), tr("Flash intensity")});
    assigned->horizontalHeader()->setSectionsClickable(false);
    assigned->horizontalHeader()->setStretchLastSection(true);
    assigned->verticalHeader()->hide();
    assigned->resizeColumnsToContents();
    // The dialog gives each column a fifth of the table: the table is wide
    // enough for the widest title in each of them.
    int widest = 0;
    for (int c = 0; c < assigned->columnCount(); ++c)
        widest = qMax(widest, assigned->horizontalHeader()->sectionSizeHint(c));
    assigned->setMinimumWidth(5 * (widest + 3) + 2 * assigned->frameWidth()
                              + assigned->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, assigned));
    // The two shown columns of the available table share it in halves.
    const int half = qMax(available->horizontalHeader()->sectionSizeHint(DescriptionColumn),
                          available->horizontalHeader()->sectionSizeHint(PortColumn))
                     + 20;
    // The available table likewise gets room for two equal shown columns, each the wider of their
    // titles plus 20 and 3 pixels.
    available->setMinimumWidth(2 * (half + 3) + 2 * available->frameWidth()
                               + available->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, available));
    // Activating the layout first makes its minimum size include the new table widths before the
    // dialog's minimum width is raised to it.
    if (layout()) {
        layout()->activate();
        setMinimumWidth(qMax(minimumWidth(), layout()->minimumSize().width()));
    }
}

// Returns true only when the radio service reports yes and at least one transceiver reports
// present; it stops at the first present one. A failed read reports its error number and gives
// false, and zero transceivers also give false.
bool HovrikSettingsDlg::isRadioAvailable()
{
    char reply[IOManager::TextSize];
    int result = connection->getString(reply, "oxawpan available");
    if (result != 0) {
        report(tr("Error reading oxawap available. Error number = %1").arg(result));
        return false;
    }
    if (!LiveOutput::replyIs(reply, "yes"))
        return false;
    int transceivers = 0;
    result = getCount(connection, &transceivers, CountLimit::Numbered, "oxawpan number_of_transceivers");
    if (result != 0) {
        report(tr("Error reading number of transceivers. Error number = %1").arg(result));
        return false;
    }
    for (int n = 1; n <= transceivers; ++n) {
        char record[IOManager::TextSize];
        result = connection->getString(record, "oxawpan transceiver d%2.2d", n);
        if (result != 0) {
            report(tr("Error reading vendor, model, serial of transceiver. Error number = %1").arg(result));
            return false;
        }
        // The transceiver's record from the previous read is passed back as the argument.
        result = connection->getString(reply, "oxawpan transceiver_present %s", record);
        if (result != 0) {
            report(tr("Error reading whether transceiver is present. Error number = %1").arg(result));
            return false;
        }
        if (LiveOutput::replyIs(reply, "yes"))
            return true;
    }
    return false;
}

void HovrikSettingsDlg::readAvailableDevices()
{
    QTableWidget *t = ui->tablewidget_availableHovriks;
    t->clearContents();
    int ports = 0;
    // On the ZENTIQ model serial ports are not asked for and count as zero.
    if (versions->model != QLatin1String("ZENTIQ")
        && getCount(connection, &ports, CountLimit::Numbered, "hovrik number_of_serial_ports") != 0) {
        report(tr("Error: Unable to get number serial ports"));
        ports = 0;
    }
    int radios = 0;
    if (getCount(connection, &radios, CountLimit::Numbered, "hovrik number_of_oxawpan_devices") != 0) {
        report(tr("Error: Unable to get number of Hovriks"));
        radios = 0;
    }
    // Negative counts become zero before the table is sized.
    ports = qMax(0, ports);
    radios = qMax(0, radios);
    // Serial ports fill the first rows and radio devices the rows after them; the table is then
    // sorted by the hidden key.
    t->setRowCount(ports + radios);
    for (int n = 0; n < ports; ++n)
        readSerialPortDevice(n, n);
    for (int n = 0; n < radios; ++n)
        readRadioDevice(ports + n, n);
    // After sorting, row numbers no longer follow the fill order, so later code reads a device
    // from the hidden cells of its row.
    t->sortItems(KeyColumn, Qt::AscendingOrder);
    // The two shown columns split the table's current width, 3 pixels less each.
    const int width = t->width() / 2 - 3;
    t->setColumnWidth(DescriptionColumn, width);
    t->setColumnWidth(PortColumn, width);
}

namespace {

void setAvailableRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = new QTableWidgetItem(cells.at(c));
        if (c == PortColumn)
            item->setTextAlignment(Qt::AlignCenter);
        t->setItem(row, c, item);
    }
    t->setRowHeight(row, AssignmentRowHeight);
}

}

// port counts from 0 and the command from 1, so port 0 asks for d01. A failed read still adds the
// row, with an empty serial and port name.
void HovrikSettingsDlg::readSerialPortDevice(int row, int port)
{
    const QString vendor = QLatin1String(SerialPortVendor), model = QLatin1String(SerialPortModel);
    char reply[IOManager::TextSize];
    QString serial, portName;
    if (connection->getString(reply, "hovrik serial_port d%2.2d", port + 1) != 0) {
        report(tr("Error: Unable to get device info of Hovrik1 serial port d0%1").arg(port + 1));
    } else {
        serial = QString::fromLatin1(reply);
        portName = serialPortName(serial);
    }
    setAvailableRow(ui->tablewidget_availableHovriks, row,
                    {deviceKey(vendor, model, serial, false), vendor, model, serial,
                     QLatin1String(SerialPortDescription), portName});
}

// Below protocol 1.3 and without a radio, no description is asked for and fallback is returned. A
// failed request reports and returns the model name.
QString HovrikSettingsDlg::radioDescription(const QString &vendor, const QString &model, bool radioAvailable,
                                            const QString &fallback)
{
    if (!protocolAtLeast(1, 3) && !radioAvailable)
        return fallback;
    char reply[IOManager::TextSize];
    const QByteArray v = vendor.toLatin1(), m = model.toLatin1();
    if (connection->getString(reply, "oxawpan device_model_desc %s %s", v.constData(), m.constData()) != 0) {
        report(tr("Error: Unable to get model description of vendor %1 model %2").arg(vendor, model));
        return model;
    }
    return withoutQuotes(reply);
}

// A failed read counts as "none", which gives a row of empty cells.
void HovrikSettingsDlg::readRadioDevice(int row, int device)
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik oxawpan_device d%2.2d", device + 1) != 0) {
        report(tr("Error: Unable to get device info of Hovrik d0%1").arg(device + 1));
        std::strcpy(reply, "none");
    }
    if (LiveOutput::replyIs(reply, "none")) {
        setAvailableRow(ui->tablewidget_availableHovriks, row, {QString(), QString(), QString(), QString(), QString(), QString()});
        return;
    }
    const QStringList words = replyWords(reply);
    const QString vendor = words.value(0), model = words.value(1), serial = paddedSerial(words.value(2));
    // The radio is asked only where the protocol does not already allow it.
    const bool radio = protocolAtLeast(1, 3) || isRadioAvailable();
    const QString description = radioDescription(vendor, model, radio, model);
    setAvailableRow(ui->tablewidget_availableHovriks, row,
                    {deviceKey(vendor, model, serial, false), vendor, model, serial, description, serial});
}

// Re-reads one body's assignment into record; record.index counts from 0, so index 0 asks for b01.
// A failed read counts as "none" and leaves the record reset. A first word of "hovrik1" marks a
// serial-port device with its serial as word 1. Otherwise words 1 to 3 are vendor, model and
// serial, and only these devices get a description read and target parameters.
void HovrikSettingsDlg::readAssignment(HovrikAssignment &record)
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik device b%2.2d", record.index + 1) != 0) {
        report(tr("Error: Unable to get assingment of Hovrik F%1").arg(record.index + 1));
        std::strcpy(reply, "none");
    }
    record.reset();
    if (LiveOutput::replyIs(reply, "none"))
        return;
    const QStringList words = replyWords(reply);
    if (words.value(0) == QLatin1String("hovrik1")) {
        record.vendor = QLatin1String(SerialPortVendor);
        record.model = QLatin1String(SerialPortModel);
        record.description = QLatin1String(SerialPortDescription);
        record.serial = words.value(1);
        return;
    }
    record.vendor = words.value(1);
    record.model = words.value(2);
    record.serial = words.value(3);
    const bool radio = protocolAtLeast(1, 3) || isRadioAvailable();
    record.description = radioDescription(record.vendor, record.model, radio, QStringLiteral("unknown"));
    readTargetParameters(record);
}

// Rebuilds records and snapshot from the controller, with one identical entry each per shown body.
void HovrikSettingsDlg::readAssignments()
{
    records.clear();
    snapshot.clear();
    for (int i = 0; i < ui->spinBox_numHovriks->value(); ++i) {
        HovrikAssignment record(i);
        readAssignment(record);
        records.append(record);
        snapshot.append(record);
    }
}

// Appends records up to n and leaves the existing ones and snapshot unchanged; a smaller n removes
// nothing.
void HovrikSettingsDlg::growRecords(int n)
{
    for (int i = records.size(); i < n; ++i) {
        HovrikAssignment record(i);
        readAssignment(record);
        records.append(record);
    }
}

// Redraws one row per shown body; rows without a record stay empty. Columns 0 to 3 get a fifth of
// the width less 3, e.g. 97 pixels for a width of 500, and the stretched last section takes the
// rest.
void HovrikSettingsDlg::fillAssignedTable()
{
    QTableWidget *t = ui->tablewidget_assignedHovriks;
    t->clearContents();
    t->setRowCount(ui->spinBox_numHovriks->value());
    const auto centred = [](const QString &text) {
        QTableWidgetItem *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    for (int r = 0; r < t->rowCount() && r < records.size(); ++r) {
        const HovrikAssignment &record = records.at(r);
        t->setItem(r, 0, new QTableWidgetItem(QStringLiteral("F%1").arg(record.index + 1)));
        t->setItem(r, 1, new QTableWidgetItem(record.description));
        t->setItem(r, 2, centred(assignedPortText(record.model, record.serial)));
        t->setItem(r, 3, centred(syncGroupsText(record)));
        t->setItem(r, 4, centred(flashIntensityText(record)));
        t->setRowHeight(r, AssignmentRowHeight);
    }
    const int width = t->width() / 5 - 3;
    for (int c = 0; c <= 3; ++c)
        t->setColumnWidth(c, width);
}

// Writes one body's assignment, but only while changed is set; otherwise it succeeds without a
// command. An empty serial writes none, a serial-port model writes hovrik1 with the serial, and
// any other device writes oxawpan with vendor, model and serial.
bool HovrikSettingsDlg::applyAssignment(const HovrikAssignment &record)
{
    if (!changed)
        return true;
    const int body = record.index + 1;
    int result = 0;
    const QByteArray vendor = record.vendor.toLatin1(), model = record.model.toLatin1(),
                     serial = record.serial.toLatin1();
    if (record.serial.isEmpty())
        result = connection->setParameter("hovrik device b%2.2d none", body);
    else if (isSerialPortModel(record.model))
        result = connection->setParameter("hovrik device b%2.2d hovrik1 %s", body, serial.constData());
    else
        result = connection->setParameter("hovrik device b%2.2d oxawpan %s %s %s", body, vendor.constData(),
                                          model.constData(), serial.constData());
    if (result != 0) {
        report(tr("Error: Unable to set assignment of Hovrik %1").arg(QStringLiteral("F%1").arg(body)));
        return false;
    }
    return true;
}

void HovrikSettingsDlg::resetUndo()
{
    for (AssignmentUndo &u : undo)
        u = AssignmentUndo();
}

// Gives null for an index without an undo entry, so callers check it.
AssignmentUndo *HovrikSettingsDlg::undoOf(int index)
{
    return index >= 0 && index < undo.size() ? &undo[index] : nullptr;
}

// Puts back devices for bodies at or above openingNumber that Select or Deselect touched; nothing
// is sent when no touched body lies there. Otherwise number_of_devices is raised to cover the
// highest touched body, each touched body from openingNumber up is restored, and the number is set
// back to the shown count. With openingNumber 2 and highest touched index 4, the number becomes 5,
// b03 to b05 are checked, and the number returns to the spin box value. The first failure returns
// false before the number is set back.
bool HovrikSettingsDlg::undoBeyondOpeningNumber()
{
    int highest = -1;
    for (int i = 0; i < undo.size(); ++i)
        if (undo.at(i).touched)
            highest = i;
    if (highest < 0 || highest < openingNumber)
        return true;
    const int shown = ui->spinBox_numHovriks->value();
    if (connection->setParameter("hovrik number_of_devices %d", highest + 1) != 0) {
        report(tr("Error: Unable to reset number of Hovriks = %1").arg(openingNumber));
        return false;
    }
    for (int k = openingNumber; k <= highest; ++k) {
        const AssignmentUndo &u = undo.at(k);
        if (!u.touched)
            continue;
        if (u.restoreDevice) {
            int result = 0;
            const QByteArray vendor = u.vendor.toLatin1(), model = u.model.toLatin1(), serial = u.serial.toLatin1();
            // A non-serial-port entry with an empty model sends nothing and counts as success.
            if (isSerialPortModel(u.model))
                result = connection->setParameter("hovrik device b%2.2d hovrik1 %s", k + 1, serial.constData());
            else if (!u.model.isEmpty())
                result = connection->setParameter("hovrik device b%2.2d oxawpan %s %s %s", k + 1, vendor.constData(),
                                                  model.constData(), serial.constData());
            if (result != 0) {
                report(tr("Error: Unable to set assignment of Hovrik F%1").arg(k + 1));
                return false;
            }
        }
        // When both flags are set, the device is written first and then replaced by none.
        if (u.restoreToNone && connection->setParameter("hovrik device b%2.2d none", k + 1) != 0) {
            report(tr("Error: Unable to set assignment of Hovrik F%1 to none").arg(k + 1));
            return false;
        }
    }
    if (connection->setParameter("hovrik number_of_devices %d", shown) != 0) {
        report(tr("Error: Unable to reset number of Hovriks = %1").arg(shown));
        return false;
    }
    return true;
}

// The button states come from currentRow; the row is kept for restoreAssignedRow.
void HovrikSettingsDlg::on_tablewidget_assignedHovriks_cellClicked(int row, int)
{
    updateSelectEnabled();
    updateDeselectEnabled();
    assignedRow = row;
}

void HovrikSettingsDlg::on_tablewidget_availableHovriks_cellClicked(int row, int)
{
    updateSelectEnabled();
    updateDeselectEnabled();
    availableRow = row;
}

// Re-selects the remembered row after the table was rebuilt. A row beyond the last one is replaced
// by the row before it, clamped into range, so a remembered row 5 in a table of 5 rows selects row
// 4.
void HovrikSettingsDlg::restoreAssignedRow()
{
    QTableWidget *t = ui->tablewidget_assignedHovriks;
    if (t->rowCount() == 0)
        return;
    if (assignedRow >= t->rowCount())
        assignedRow = qMax(0, qMin(assignedRow - 1, t->rowCount() - 1));
    t->selectRow(assignedRow);
    t->setCurrentCell(assignedRow, 0);
}

// An out-of-range row falls back to the first row.
void HovrikSettingsDlg::restoreAvailableRow()
{
    QTableWidget *t = ui->tablewidget_availableHovriks;
    if (t->rowCount() == 0)
        return;
    if (availableRow >= t->rowCount())
        availableRow = 0;
    t->selectRow(availableRow);
    t->setCurrentCell(availableRow, 0);
}

// Select needs a row in both tables, a record behind the assigned row, and a device whose key
// differs from the one that body already has. While locked, the button state is left unchanged.
void HovrikSettingsDlg::updateSelectEnabled()
{
    if (locked)
        return;
    const int a = ui->tablewidget_availableHovriks->currentRow();
    const int e = ui->tablewidget_assignedHovriks->currentRow();
    const bool enabled = a >= 0 && e >= 0 && e < records.size()
                         && cellText(ui->tablewidget_availableHovriks, a, KeyColumn) != records.at(e).key();
    ui->pushButton_select->setEnabled(enabled);
}

// Deselect needs an assigned row whose record has a device, marked by a non-empty serial.
void HovrikSettingsDlg::updateDeselectEnabled()
{
    if (locked)
        return;
    const int b = ui->tablewidget_assignedHovriks->currentRow();
    ui->pushButton_deselect->setEnabled(b >= 0 && b < records.size() && !records.at(b).serial.isEmpty());
}

// Frees the device from every record that holds it, writing none only for bodies within the shown
// count; records beyond it are only reset. Returns the index of the last record released, or -1
// when none held it or a write failed.
int HovrikSettingsDlg::releaseDevice(const QString &vendor, const QString &model, const QString &serial)
{
    const QString key = deviceKey(vendor, model, serial, !isSerialPortModel(model));
    int released = -1;
    for (HovrikAssignment &record : records) {
        if (record.key() != key)
            continue;
        if (record.index < ui->spinBox_numHovriks->value()
            && connection->setParameter("hovrik device b%2.2d none", record.index + 1) != 0) {
            report(tr("Error: Unable to reset assignment of Hovrik F%1").arg(record.index + 1));
            return -1;
        }
        record.reset();
        released = record.index;
    }
    return released;
}

// The slider is recomputed before the table is refilled and the target controls after it. changed
// is set so that applyAssignment writes the records.
void HovrikSettingsDlg::afterAssignmentChange()
{
    updateSliderFromTable();
    fillAssignedTable();
    restoreAssignedRow();
    updateSelectEnabled();
    updateDeselectEnabled();
    updateTargetControls();
    changed = true;
}

// Moves the chosen available device onto the current assigned body. The device is first taken from
// any other body, so only one body holds it, and the undo entries of both bodies record the move.
void HovrikSettingsDlg::on_pushButton_select_clicked()
{
    const int a = ui->tablewidget_availableHovriks->currentRow();
    const int e = ui->tablewidget_assignedHovriks->currentRow();
    if (a < 0 || e < 0) {
        report(tr("Error: Unable to set assignment. Selected rows have indices %1 %2").arg(a).arg(e));
        return;
    }
    if (e >= records.size()) {
        report(tr("Error: Unable to set assignment. Selected rows index is %1 and larger then avialable Hovriks").arg(e));
        return;
    }
    QTableWidget *t = ui->tablewidget_availableHovriks;
    const QString vendor = cellText(t, a, VendorColumn), model = cellText(t, a, ModelColumn),
                  serial = cellText(t, a, SerialColumn);
    // The release stays in effect even if the assignment below fails.
    const int released = releaseDevice(vendor, model, serial);
    if (released != -1)
        if (AssignmentUndo *u = undoOf(released))
            u->releasedDevice(vendor, model, serial);
    int result = 0;
    const QByteArray v = vendor.toLatin1(), m = model.toLatin1(), s = serial.toLatin1();
    if (isSerialPortModel(model))
        result = connection->setParameter("hovrik device b%2.2d hovrik1 %s", e + 1, s.constData());
    else
        result = connection->setParameter("hovrik device b%2.2d oxawpan %s %s %s", e + 1, v.constData(), m.constData(),
                                          s.constData());
    if (result != 0) {
        report(tr("Error: Unable to set assignment of Hovrik F%1").arg(e + 1));
        return;
    }
    if (AssignmentUndo *u = undoOf(e)) {
        u->tookDevice(vendor, model, serial);
        u->clearIfNothingToRestore();
    }
    // Re-reading the record takes its description and target parameters from the controller.
    readAssignment(records[e]);
    flashTable->refresh(ui->spinBox_numHovriks->value());
    afterAssignmentChange();
}

void HovrikSettingsDlg::on_pushButton_deselect_clicked()
{
    const int b = ui->tablewidget_assignedHovriks->currentRow();
    if (b < 0) {
        report(tr("Error: Unable to reset assignment. Selected row has index %1").arg(b));
        return;
    }
    if (b >= records.size()) {
        report(tr("Error: Unable to reset assignment. Selected row's index %1 is larger than number of selected Hovriks")
                   .arg(b));
        return;
    }
    // The controller is changed before the record, so a failed write leaves both as they were.
    if (connection->setParameter("hovrik device b%2.2d none", b + 1) != 0) {
        report(tr("Error: Unable to reset assignment of Hovrik F%1").arg(b + 1));
        return;
    }
    HovrikAssignment &record = records[b];
    if (AssignmentUndo *u = undoOf(b)) {
        u->releasedDevice(record.vendor, record.model, record.serial);
        u->clearIfNothingToRestore();
    }
    // The flash table re-reads from the controller, not from records, so the order relative to
    // record.reset does not matter.
    flashTable->refresh(ui->spinBox_numHovriks->value());
    record.reset();
    afterAssignmentChange();
}
