// The Hybrid Bodies page: standard bodies and inertial sensors side by side,
// the assignment between them, the number of bodies, body names, and the
// hand-offs to the body calibration, the filter and the two calibrations.

#include "inertialsettingsdlg.h"

#include "busnames.h"
#include "controllercount.h"
#include "filterdialog.h"
#include "gyrofusiontexts.h"
#include "hybridbodycalibrationdlg.h"
#include "inertialcalibrationdlg.h"
#include "iomanager.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBox>

namespace {

// Height in pixels given to every row that update_body_table and update_sensor_list fill.
const int HybridRowHeight = 20;

QString standardBody(int number)
{
    // Builds the "standard <key>" body reference that the assignment commands in this file pass to
    // the controller, with the key from GyroText::wireKey for body number `number`.
    return QStringLiteral("standard ") + GyroText::wireKey('b', number);
}

// Replaces the item's whole flag set rather than adding to it. For example, passing only
// ItemIsEnabled leaves the cell neither selectable nor editable.
QTableWidgetItem *flagged(QTableWidgetItem *item, Qt::ItemFlags flags)
{
    item->setFlags(flags);
    return item;
}

bool hasCurrentRow(const QTableWidget *table)
{
    // QTableWidget reports -1 when no cell is current, so this is false both on an empty table and
    // before the operator picks a row.
    return table->currentRow() >= 0;
}

QString cellText(const QTableWidget *table, int row, int column)
{
    // Rows skipped during a refill have no items, so a missing item reads as an empty string. The
    // button rules then treat it the same as "no sensor assigned".
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

QIcon InertialSettingsDlg::greyedIcon(const QIcon &icon) const
{
    const QList<QSize> sizes = icon.availableSizes();
    // Icons that report no sizes still get a 16x16 pixmap, so greyedIcon never asks for a null
    // size.
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    return QIcon(icon.pixmap(size, QIcon::Disabled));
}

void InertialSettingsDlg::showBodyLimit(int value)
{
    // The warning already appears when the count equals the maximum, not only when it exceeds it.
    // With a maximum of 40, the value 40 shows it.
    if (value < maxNumberOfBodies)
        ui.label_error2->clear();
    else
        ui.label_error2->setText(tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
}

void InertialSettingsDlg::read_number_of_bodies()
{
    // Falls back to 0 bodies when the count cannot be read; the error is reported.
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "body number_of_bodies standard") != 0) {
        report(tr("Error: Unable to get number of bodies"));
        n = 0;
    }
    // Showing the controller's count is no operator's change: nothing may
    // be written back from here (a failed read shows 0 and must not shrink
    // the controller's bodies).
    const QSignalBlocker block(ui.spinBox_numBodies);
    // The blocker keeps valueChanged quiet, so on_spinBox_numBodies_valueChanged does not run and
    // write this value to the controller.
    ui.spinBox_numBodies->setValue(n);
    showBodyLimit(ui.spinBox_numBodies->value());
}

void InertialSettingsDlg::read_max_number_of_bodies()
{
    // Falls back to 40 when the controller does not report a maximum.
    int n = 40;
    if (getCount(ioManager, &n, CountLimit::Numbered, "standard max_number_of_bodies") != 0) {
        report(tr("Error: Unable to get maximum number of bodies"));
        n = 40;
    }
    maxNumberOfBodies = n;
    const QSignalBlocker block(ui.spinBox_numBodies);
    // Lowering the maximum below the current value makes QSpinBox clamp the value. The blocker
    // stops that clamp from reaching on_spinBox_numBodies_valueChanged, which would shrink the
    // controller's body count.
    ui.spinBox_numBodies->setMaximum(maxNumberOfBodies);
    showBodyLimit(ui.spinBox_numBodies->value());
}

void InertialSettingsDlg::update_body_sensor_map()
{
    // Rebuilt from scratch each call; it maps a body key to the id of the sensor assigned to it.
    bodySensorMap.clear();
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0)
        n = 0;
    // Sensors are numbered from 1. A sensor is skipped if its id or body cannot be read, if its
    // body is "none", or if the body's reply does not start with "standard".
    for (int i = 1; i <= n; ++i) {
        QString id, body;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', i), &id))
            continue;
        if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body) || body == QLatin1String("none"))
            continue;
        const QStringList words = GyroText::replyWords(body);
        // The second word of the reply is the body key, so it matches the keys that
        // update_body_table looks up with GyroText::wireKey('b', b).
        if (words.size() >= 2 && words.at(0) == QLatin1String("standard"))
            bodySensorMap.insert(words.at(1), id);
    }
}

// Returns an empty cell text if the body is uncalibrated, if its filter is disabled, or if any of
// the first four reads fails. Only those four failures are reported.
QString InertialSettingsDlg::bodyFilterText(int body)
{
    const QString key = GyroText::wireKey('b', body);
    bool calibrated = false;
    if (!getFlag(QStringLiteral("body calibrated standard ") + key, &calibrated)) {
        report(tr("Error: Unable to get calibration info of body"));
        return QString();
    }
    if (!calibrated)
        return QString();
    bool enabled = false;
    if (!getFlag(QStringLiteral("body filter6d_enabled standard ") + key, &enabled)) {
        report(tr("Error: Unable to get filter info of body"));
        return QString();
    }
    if (!enabled)
        return QString();
    QString preset;
    if (!getText(QStringLiteral("body filter6d_preset standard ") + key, &preset)) {
        report(tr("Error: Unable to get filter preset info of body"));
        return QString();
    }
    QString description;
    if (!getText(QStringLiteral("filter6d preset_desc ") + preset, &description)) {
        report(tr("Error: Unable to get filter preset description"));
        return QString();
    }
    // Presets that are not custom are shown by their description alone. Custom presets are built
    // from prediction, mode and strength further down.
    if (!GyroText::isCustomPreset(preset))
        return GyroText::withoutDoubleQuotes(description);
    double prediction = 0;
    if (!getFraction(QStringLiteral("body filter6d_prediction standard ") + key, &prediction))
        prediction = 0;
    QString mode, modeDescription;
    if (!getText(QStringLiteral("body filter6d_mode standard ") + key, &mode)
        || !getText(QStringLiteral("filter6d mode_desc ") + mode, &modeDescription))
        modeDescription.clear();
    const bool hybrid = GyroText::isHybridPreset(preset);
    double strength = 0;
    // Strength is read only for non-hybrid presets; for hybrid ones it stays 0.
    if (!hybrid && !getFraction(QStringLiteral("body filter6d_strength standard ") + key, &strength))
        strength = 0;
    return GyroText::customFilterText(hybrid, strength, prediction, modeDescription);
}

void InertialSettingsDlg::update_body_table()
{
    QTableWidget *t = ui.tableWidget_bodies;
    // A refill shows the controller's names; it must not read as an edit.
    const QSignalBlocker block(t);
    t->clearContents();
    update_body_sensor_map();
    t->clearContents();
    // The row count follows the spin box, not the controller, so a count that failed to read shows
    // as an empty table.
    t->setRowCount(ui.spinBox_numBodies->value());
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int r = 0; r < ui.spinBox_numBodies->value() && r < t->rowCount(); ++r) {
        const int b = r + 1;
        const QString key = GyroText::wireKey('b', b);
        t->setItem(r, BodyId, flagged(new QTableWidgetItem(QString::number(b)), shown));
        QString name;
        if (!getText(QStringLiteral("body desc standard ") + key, &name))
            name.clear();
        // The name is the only editable column; its edits reach on_tableWidget_bodies_itemChanged
        // once the blocker is gone.
        t->setItem(r, BodyName,
                   flagged(new QTableWidgetItem(GyroText::withoutDoubleQuotes(name)), shown | Qt::ItemIsEditable));

        const QString sensor = bodySensorMap.value(key);
        const QStringList words = GyroText::idWords(sensor);
        QString model;
        // A model name is looked up only when the assigned id splits into at least three words.
        // The first two words select the vendor and model.
        if (!sensor.isEmpty() && words.size() >= 3
            && getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)), &model))
            model = GyroText::withoutDoubleQuotes(model);
        else
            model.clear();
        t->setItem(r, BodyModel, flagged(new QTableWidgetItem(model), shown));
        const QString serial = sensor.isEmpty() ? QString() : GyroText::displaySerial(sensor);
        QTableWidgetItem *device = flagged(new QTableWidgetItem(serial), shown);
        if (!serial.isEmpty())
            device->setIcon(sensorEnabledIcon);
        t->setItem(r, BodyDeviceId, device);

        const int state = body_calibration_state(QStringLiteral("standard"), b);
        QTableWidgetItem *cal = flagged(new QTableWidgetItem, Qt::ItemIsEnabled);
        // The state is kept in UserRole as well as in the icon: 0 shows yellow, 1 green, anything
        // else greyed red. update_filter_button reads the stored value and disables filtering for
        // state 2.
        cal->setIcon(state == 0 ? yellowIcon : state == 1 ? greenIcon : greyedIcon(redIcon));
        cal->setData(Qt::UserRole, state);
        t->setItem(r, BodyCalibration, cal);
        t->setItem(r, BodyFilter, flagged(new QTableWidgetItem(bodyFilterText(b)), shown));
        // The raw sensor id is kept in a cell so that the button rules and update_sensor_list can
        // compare ids without asking the controller again.
        t->setItem(r, BodySensorId, new QTableWidgetItem(sensor));
        QString active;
        if (!getText(QStringLiteral("body active standard ") + key, &active))
            active = QStringLiteral("yes");
        t->setItem(r, BodyActive, new QTableWidgetItem(active));
        t->setRowHeight(r, HybridRowHeight);
    }
    // Restores the operator's body selection after the refill. Out-of-range remembered rows are
    // left unselected.
    if (selectedBodyRow < t->rowCount())
        t->setCurrentCell(selectedBodyRow, 0);
}

void InertialSettingsDlg::update_sensor_list()
{
    QTableWidget *t = ui.tableWidget_sensors;
    t->clearContents();
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0)
        n = 0;
    t->setRowCount(n);
    // A row whose id, vendor or model cannot be read is left without items but still counts in
    // rowCount.
    for (int r = 0; r < n; ++r) {
        QString id, vendor, model;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', r + 1), &id))
            continue;
        const QStringList words = GyroText::idWords(id);
        if (words.size() < 3 || !getText(QStringLiteral("inertial sensor_vendor_desc ") + words.at(0), &vendor)
            || !getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)), &model))
            continue;
        QTableWidgetItem *device = new QTableWidgetItem(GyroText::displaySerial(id));
        device->setIcon(sensorEnabledIcon);
        t->setItem(r, SensorDeviceId, device);
        t->setItem(r, SensorVendor, new QTableWidgetItem(GyroText::withoutDoubleQuotes(vendor)));
        t->setItem(r, SensorModel, new QTableWidgetItem(GyroText::withoutDoubleQuotes(model)));
        bool used = false;
        // "Used" is decided from the BodySensorId column, so update_body_table must run before
        // this for the icon to match the new assignments.
        for (int b = 0; b < ui.tableWidget_bodies->rowCount() && !used; ++b)
            used = cellText(ui.tableWidget_bodies, b, BodySensorId) == id;
        QTableWidgetItem *usedItem = flagged(new QTableWidgetItem, Qt::ItemIsEnabled);
        usedItem->setIcon(used ? greenIcon : greyedIcon(redIcon));
        t->setItem(r, SensorUsed, usedItem);
        t->setItem(r, SensorId, new QTableWidgetItem(id));
        t->setRowHeight(r, HybridRowHeight);
    }
    if (selectedSensorRow < t->rowCount())
        t->setCurrentCell(selectedSensorRow, 0);
}

int InertialSettingsDlg::body_calibration_state(const QString &type, int body)
{
    const QString key = GyroText::wireKey('b', body);
    QString sensor;
    // If the sensor cannot be read it is treated as "none", which also skips the hand-eye read
    // below.
    if (!getText(QStringLiteral("body inertial_sensor %1 %2").arg(type, key), &sensor)) {
        report(tr("Error: Unable to get inertial info of body"));
        sensor = QStringLiteral("none");
    }
    bool calibrated = false;
    if (!getFlag(QStringLiteral("body calibrated %1 %2").arg(type, key), &calibrated)) {
        report(tr("Error: Unable to get calibration info of body"));
        calibrated = false;
    }
    QString handEye = QStringLiteral("none");
    if (sensor != QLatin1String("none") && !getText(QStringLiteral("inertial sensor_handeye ") + sensor, &handEye)) {
        report(tr("Error: Unable to get inertial info of body"));
        handEye = QStringLiteral("none");
    }
    // The state combines the calibrated flag with the hand-eye value; "none" is passed when no
    // sensor is assigned.
    return GyroText::calibrationState(calibrated, handEye);
}

int InertialSettingsDlg::sensor_body_calibration_state(const QString &id)
{
    QString body;
    if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body)) {
        report(tr("Error: Unable to get info body of inertial sensor"));
        body = QStringLiteral("none");
    }
    // 2 is the same state that update_body_table greys out and that disables the filter button.
    if (body == QLatin1String("none"))
        return 2;
    const int k = GyroText::referencedBodyNumber(body);
    // Only body numbers from 1 to the spin box count are looked up; any other reference gives
    // state 2.
    if (k > 0 && k <= ui.spinBox_numBodies->value())
        return body_calibration_state(GyroText::replyWords(body).at(0), k);
    return 2;
}

bool InertialSettingsDlg::is_valid_body_reference(const QString &reference)
{
    QString type;
    int k = 0;
    if (!GyroText::splitBodyReference(reference, &type, &k))
        return false;
    int n = 0;
    getCount(ioManager, &n, CountLimit::Numbered, "body number_of_bodies %s", type.toLatin1().constData());
    // The reference is valid only when its number is at least 1 and no greater than the count
    // reported for its body type.
    return k > 0 && n >= k;
}

void InertialSettingsDlg::remove_sensor_assignment(const QString &id)
{
    QString body;
    if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body)) {
        report(tr("Error: Unable to get assignment of sensor"));
        return;
    }
    // The assignment is cleared from the body's side, using the body reference exactly as the
    // controller returned it.
    if (body != QLatin1String("none") && !setValue(QStringLiteral("body inertial_sensor %1 none").arg(body)))
        report(tr("Error: Unable to delete assignment of sensor"));
}

// --- button rules --------------------------------------------------------------

void InertialSettingsDlg::update_select_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies, *sensors = ui.tableWidget_sensors;
    bool on = hybridAvailable && bodies->rowCount() > 0 && sensors->rowCount() > 0 && hasCurrentRow(bodies)
              && hasCurrentRow(sensors);
    // Assigning a sensor to the body that already holds it would change nothing, so the button
    // stays disabled for that pair.
    if (on)
        on = cellText(bodies, bodies->currentRow(), BodySensorId)
             != cellText(sensors, sensors->currentRow(), SensorId);
    ui.pushButton_select->setEnabled(on);
}

void InertialSettingsDlg::update_deselect_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies;
    // Deselect needs a current body that has a sensor id in its hidden column.
    ui.pushButton_deselect->setEnabled(hybridAvailable && hasCurrentRow(bodies)
                                       && !cellText(bodies, bodies->currentRow(), BodySensorId).isEmpty());
}

void InertialSettingsDlg::update_calibration_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies;
    ui.pushButton_calibration->setEnabled(bodies->rowCount() > 0 && hasCurrentRow(bodies));
}

void InertialSettingsDlg::update_filter_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies;
    bool on = ui.spinBox_numBodies->value() >= 1 && hasCurrentRow(bodies);
    if (on) {
        const int r = bodies->currentRow();
        const QTableWidgetItem *cal = bodies->item(r, BodyCalibration);
        // Filtering needs an assigned sensor and a calibration state other than 2. A missing
        // calibration item also disables it.
        on = !cellText(bodies, r, BodySensorId).isEmpty() && cal && cal->data(Qt::UserRole).toInt() != 2;
    }
    ui.pushButton_filter->setEnabled(on);
}

void InertialSettingsDlg::update_hybrid_calibration_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies;
    // With no current row, only the body count decides.
    // on_pushButton_hybridBodyCalibration_clicked then falls back to body 1.
    bool on = ui.spinBox_numBodies->value() >= 1;
    if (on && hasCurrentRow(bodies)) {
        const int r = bodies->currentRow();
        const QString sensor = cellText(bodies, r, BodySensorId);
        // An unreadable active flag was stored as "yes", so only an explicit "no" blocks the
        // button.
        on = cellText(bodies, r, BodyActive) != QLatin1String("no") && !sensor.isEmpty() && is_sensor_present(sensor);
    }
    ui.pushButton_hybridBodyCalibration->setEnabled(on);
}

void InertialSettingsDlg::update_inertial_calibration_button()
{
    const QTableWidget *bodies = ui.tableWidget_bodies;
    bool on = false;
    // Enabled as soon as any body row has a sensor assigned, whatever row is current.
    for (int r = 0; r < bodies->rowCount() && !on; ++r)
        on = !cellText(bodies, r, BodySensorId).isEmpty();
    ui.pushButton_inertialSensorCalibration->setEnabled(on);
}

// --- operator actions -----------------------------------------------------------

void InertialSettingsDlg::refreshAfterAssignment()
{
    // The body table must be refilled first: update_sensor_list and the button rules read its
    // BodySensorId cells.
    update_body_table();
    update_sensor_list();
    update_select_button();
    update_deselect_button();
    update_hybrid_calibration_button();
    update_inertial_calibration_button();
    update_calibration_button();
    update_filter_button();
    // Marks the settings table to be rebuilt, because assignments and body data changed.
    settingsTableStale = true;
}

void InertialSettingsDlg::on_pushButton_select_clicked()
{
    const int r = ui.tableWidget_bodies->currentRow();
    if (r < 0) {
        report(tr("Error: Unable to assgin sensor to body. No body is selected"));
        return;
    }
    // The rows are remembered before any controller call, so the refill reselects them even if the
    // assignment fails.
    selectedBodyRow = r;
    const int s = ui.tableWidget_sensors->currentRow();
    if (s < 0) {
        report(tr("Error: Unable to assgin sensor to body. No sensor is selected"));
        return;
    }
    selectedSensorRow = s;
    const QString body = standardBody(r + 1);
    QString current;
    if (!getText(QStringLiteral("body inertial_sensor ") + body, &current)) {
        report(tr("Error: Unable to get info of assignment of body."));
        return;
    }
    // The body's old sensor is detached first. A failure here is reported but does not stop the
    // new assignment.
    if (current != QLatin1String("none") && !setValue(QStringLiteral("body inertial_sensor %1 none").arg(body)))
        report(tr("Error: Unable to delete assignment of body"));
    QString id;
    // The id is asked from the controller by sensor number s + 1, the same numbering that
    // update_sensor_list uses for its rows.
    if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', s + 1), &id)) {
        report(tr("Error: Unable to assgin sensor to body. No sensor info."));
        return;
    }
    // Detaches the chosen sensor from whatever body held it before it is assigned here.
    remove_sensor_assignment(id);
    if (!setValue(QStringLiteral("body inertial_sensor %1 %2").arg(body, id)))
        report(tr("Error: Unable to set assignment of body"));
    refreshAfterAssignment();
}

void InertialSettingsDlg::on_pushButton_deselect_clicked()
{
    const int r = ui.tableWidget_bodies->currentRow();
    if (r < 0) {
        report(tr("Error: Unable to delete assignment of body. No body is selected"));
        return;
    }
    selectedBodyRow = r;
    if (ui.tableWidget_sensors->currentRow() >= 0)
        selectedSensorRow = ui.tableWidget_sensors->currentRow();
    const QString body = standardBody(r + 1);
    QString current;
    if (!getText(QStringLiteral("body inertial_sensor ") + body, &current)) {
        report(tr("Error: Unable to get info of assignment of body."));
        return;
    }
    // A body without a sensor needs no write and no refresh.
    if (current == QLatin1String("none"))
        return;
    if (!setValue(QStringLiteral("body inertial_sensor %1 none").arg(body)))
        report(tr("Error: Unable to delete assignment of body"));
    refreshAfterAssignment();
}

void InertialSettingsDlg::on_spinBox_numBodies_valueChanged(int value)
{
    // Values outside 0 to the maximum are rejected before anything is written to the controller.
    if (value < 0 || value > maxNumberOfBodies) {
        report(tr("Error: Unable to set number of bodies to %1").arg(value));
        return;
    }
    int n = 0;
    // The count is written only if the controller's current count could be read and differs. If
    // the read fails, nothing is written, yet the tables below are still refilled.
    if (getCount(ioManager, &n, CountLimit::Numbered, "body number_of_bodies standard") == 0 && n != value
        && !setValue(QStringLiteral("standard number_of_bodies %1").arg(value))) {
        report(tr("Error: Unable to set number of bodies"));
        return;
    }
    if (ui.tableWidget_bodies->currentRow() >= 0)
        selectedBodyRow = ui.tableWidget_bodies->currentRow();
    // Keeps the selection inside the shrunken table. For example, with 5 bodies and row 4
    // selected, a new value of 4 moves it to row 3. A drop by more than one can still leave it out
    // of range; the rowCount check below then leaves no current cell.
    if (selectedBodyRow >= value)
        selectedBodyRow = qMax(0, selectedBodyRow - 1);
    update_body_table();
    update_sensor_list();
    settingsTableStale = true;
    update_select_button();
    update_deselect_button();
    update_calibration_button();
    update_hybrid_calibration_button();
    update_inertial_calibration_button();
    if (selectedBodyRow < ui.tableWidget_bodies->rowCount())
        ui.tableWidget_bodies->setCurrentCell(selectedBodyRow, 0);
    showBodyLimit(value);
    update_filter_button();
}

void InertialSettingsDlg::on_tableWidget_bodies_itemChanged(QTableWidgetItem *item)
{
    // Reacts only to name edits, and only while toolbox page 1 is current, so edits are ignored
    // while another page is shown.
    if (!item || item->column() != BodyName || ui.toolBox->currentIndex() != 1 || item->row() < 0)
        return;
    const int b = item->row() + 1;
    QString old;
    if (!getText(QStringLiteral("body desc standard ") + GyroText::wireKey('b', b), &old))
        old.clear();
    old = GyroText::withoutDoubleQuotes(old);
    // The name is written only when the sanitized text differs from the controller's unquoted
    // name, so retyping the same name sends nothing.
    if (GyroText::sanitizedBodyName(item->text()) != old)
        writeBodyName(standardBody(b), item->text(), item->text());
    update_table();
}

void InertialSettingsDlg::on_tableWidget_bodies_cellClicked(int row, int column)
{
    if (ui.tableWidget_bodies->currentRow() >= 0)
        selectedBodyRow = ui.tableWidget_bodies->currentRow();
    update_filter_button();
    // A click on the filter cell acts as a shortcut for the filter button and needs the same
    // enabling conditions.
    if (column != BodyFilter || !ui.pushButton_filter->isEnabled())
        return;
    bool calibrated = false;
    // Calibration is checked again against the controller instead of trusting the cached state
    // icon.
    if (!getFlag(QStringLiteral("body calibrated standard ") + GyroText::wireKey('b', row + 1), &calibrated)) {
        report(tr("Error: Unable to get calibration info of body"));
        return;
    }
    if (calibrated) {
        FilterDialog filter(ioManager, this, backendVersions);
        filter.update_and_exec(0, row);
        // The body table is refilled after the dialog returns so that the filter column shows the
        // new settings.
        update_body_table();
    }
}

void InertialSettingsDlg::on_tableWidget_bodies_clicked(const QModelIndex &)
{
    update_select_button();
    update_deselect_button();
    update_calibration_button();
    update_filter_button();
    update_hybrid_calibration_button();
    update_inertial_calibration_button();
}

void InertialSettingsDlg::on_tableWidget_sensors_clicked(const QModelIndex &)
{
    update_select_button();
    update_deselect_button();
}

void InertialSettingsDlg::on_pushButton_calibration_clicked()
{
    const int r = ui.tableWidget_bodies->currentRow();
    if (r < 0)
        return;
    // This dialog is hidden even when there is no ioManager to send the request through.
    hide();
    // The body number is zero-padded to two digits: row 0 becomes "b01" and row 11 becomes "b12".
    const QByteArray text = QStringLiteral("OpenRigidlearnDialog standard b%1")
                                .arg(r + 1, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    if (ioManager)
        ioManager->sendMessage(BusTarget::RigidlearnModule, BusTarget::InertialModule, BusType::Ordinary,
                               text.constData());
}

void InertialSettingsDlg::on_pushButton_filter_clicked()
{
    FilterDialog filter(ioManager, this, backendVersions);
    filter.update_and_exec(0, ui.tableWidget_bodies->currentRow());
    update_body_table();
}

void InertialSettingsDlg::on_pushButton_inertialSensorCalibration_clicked()
{
    // The calibration dialog is parented to this dialog's parent widget, not to this dialog.
    InertialCalibrationDlg calibration(ioManager, parentWidget, backendVersions);
    calibration.update_and_exec();
    settingsTableStale = true;
}

void InertialSettingsDlg::on_pushButton_hybridBodyCalibration_clicked()
{
    if (ui.tableWidget_bodies->currentRow() >= 0)
        selectedBodyRow = ui.tableWidget_bodies->currentRow();
    // Falls back to body 1 when no row is current or the row lies beyond the body count.
    int n = ui.tableWidget_bodies->currentRow() + 1;
    if (n < 1 || n > ui.spinBox_numBodies->value())
        n = 1;
    HybridBodyCalibrationDlg calibration(ioManager, parentWidget, backendVersions);
    calibration.onReceiveOpenHybridBodyCalibrationDialog(QStringLiteral("InertialSettingsDlg"),
                                                         GyroText::hybridCalibrationRequest(n));
    // The receiver is unregistered once the dialog call returns, before the body table is
    // refilled.
    calibration.unregisterReceiver();
    update_body_table();
    settingsTableStale = true;
}
