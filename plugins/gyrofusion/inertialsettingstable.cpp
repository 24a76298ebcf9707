// The Settings table: transceivers with their sensors, then the sensors on a
// USB cable under "cable connected:", and the refresh of their rows.

#include "inertialsettingsdlg.h"

#include "backendversions.h"
#include "channelcombobox.h"
#include "controllercount.h"
#include "gyrofusiontexts.h"
#include "iomanager.h"
#include "sensorbars.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Pixel height given to every transceiver row, to the cable header row and to each sensor row once
// it is filled.
const int RowHeight = 20;
// Item data roles above Qt::UserRole. On a sensor's device-id item SensorIdRole holds the id
// words; on a temperature item the same role holds the string "not present", which
// update_sensors_not_present looks for.
const int SensorIdRole = Qt::UserRole + 1;
// Set on a transceiver's device-id item to GyroText::wireKey('d', row + 1), the key under which
// that transceiver was read.
const int TransceiverNumberRole = Qt::UserRole + 2;
const int CableSensorRole = Qt::UserRole + 3;   // on column 0 of a sensor on a USB cable

// Makes a heap item whose flags are exactly the ones given, replacing the defaults:
// Qt::ItemIsEnabled alone leaves the cell neither selectable nor editable. The table owns the item
// once it is passed to setItem.
QTableWidgetItem *newItem(const QString &text, Qt::ItemFlags flags)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

} // namespace

// Returns the item at the cell. If the cell has none, an empty one is created and installed first,
// so the refresh methods can set flags, icons or data without a null check.
QTableWidgetItem *InertialSettingsDlg::ensureItem(int row, int column)
{
    QTableWidgetItem *item = ui.tableWidget->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        ui.tableWidget->setItem(row, column, item);
    }
    return item;
}

// Walks every cell and detaches its widget. Hiding it takes it off the screen right away, even
// though its destruction waits.
void InertialSettingsDlg::releaseCellWidgets()
{
    QTableWidget *t = ui.tableWidget;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (QWidget *widget = t->cellWidget(r, c)) {
                t->removeCellWidget(r, c);
                widget->hide();
                widget->deleteLater();
            }
}

// Checks every cell, not one column, for an item whose text GyroText takes as a transceiver model
// (ignoring case) and whose Qt::UserRole word list, joined by single spaces, equals id;
// fill_transceiver_row stores the id words on the model item. Returns the first such row, or -1.
int InertialSettingsDlg::row_of_transceiver(const QString &id) const
{
    const QTableWidget *t = ui.tableWidget;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *item = t->item(r, c);
            if (item && GyroText::isTransceiverModel(item->text(), Qt::CaseInsensitive)
                && item->data(Qt::UserRole).toStringList().join(QLatin1Char(' ')) == id)
                return r;
        }
    return -1;
}

// Returns the first row whose device-id text begins with "cable connected". It returns -1 once
// update_table has removed the header because no sensor is on a cable.
int InertialSettingsDlg::row_of_cable_header() const
{
    const QTableWidget *t = ui.tableWidget;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem *item = t->item(r, ColumnDeviceId);
        if (item && item->text().startsWith(QLatin1String("cable connected")))
            return r;
    }
    return -1;
}

// The sensor ids that build_sensor_rows appended to the transceiver's device-id item, in the order
// they were read. Empty when the transceiver has no row.
QStringList InertialSettingsDlg::sensors_of_transceiver(const QString &id) const
{
    const int row = row_of_transceiver(id);
    const QTableWidgetItem *item = row >= 0 ? ui.tableWidget->item(row, ColumnDeviceId) : nullptr;
    return item ? item->data(Qt::UserRole).toStringList() : QStringList();
}

// True only for rows that build_sensor_rows marked because the sensor's transceiver was reported
// as "none". Transceiver rows and the header carry no such role and give false.
bool InertialSettingsDlg::is_cable_sensor_row(int row) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, ColumnDeviceId);
    return item && item->data(CableSensorRole).toBool();
}

// Empty for transceiver rows and for the cable header, which carry no SensorIdRole; loops over the
// table rely on this to skip everything but sensor rows.
QString InertialSettingsDlg::sensor_id_of_row(int row) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, ColumnDeviceId);
    return item ? item->data(SensorIdRole).toStringList().join(QLatin1Char(' ')) : QString();
}

// Appends to channels without clearing it. Only transceiver rows that have a channel combo count,
// so a transceiver that is not present adds nothing, and text that does not parse as an integer is
// dropped. Duplicates stay: two transceivers on channel 5 add "5" twice.
void InertialSettingsDlg::usb_transceiver_channels(QStringList &channels) const
{
    const QTableWidget *t = ui.tableWidget;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem *model = t->item(r, ColumnModel);
        if (!model || !GyroText::isTransceiverModel(model->text()))
            continue;
        const QComboBox *combo = qobject_cast<const QComboBox *>(t->cellWidget(r, ColumnChannel));
        if (!combo)
            continue;
        bool ok = false;
        combo->currentText().toInt(&ok);
        if (ok)
            channels.append(combo->currentText());
    }
}

// Returns -1 without querying when GyroText does not list the vendor as reporting a channel. It
// also returns -1 after a report when the query fails, and otherwise the channel number read.
int InertialSettingsDlg::sensor_radio_channel(const QString &id)
{
    if (!GyroText::isChannelReportingVendor(id))
        return -1;
    int channel = -1;
    if (!getNumber(QStringLiteral("inertial sensor_radio_channel ") + id, &channel)) {
        report(tr("Error: Unable to get radio channel of sensor"));
        return -1;
    }
    return channel;
}

// Clears choices, then fills it with the transceivers' channels plus the sensor's own channel when
// that is not already among them. The sort compares strings, so channels "15" and "3" with own
// channel 7 end as "15", "3", "7".
void InertialSettingsDlg::sensor_channel_choices(QStringList &choices, const QString &id)
{
    choices.clear();
    usb_transceiver_channels(choices);
    const int own = sensor_radio_channel(id);
    if (own >= 0 && !choices.contains(QString::number(own)))
        choices.append(QString::number(own));
    choices.sort();
}

void InertialSettingsDlg::update_table()
{
    // A combo box of the old rows may have started this rebuild from its
    // own slot: its deletion waits for the event loop.
    releaseCellWidgets();
    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(0);
    // Transceiver rows come first because build_sensor_rows places each sensor under its
    // transceiver's row. The header is added next, so a sensor with no transceiver row can be
    // inserted above it.
    build_transceiver_rows();
    add_cable_header_row();
    // Reset before the sensor pass, which sets it for any sensor whose transceiver is "none"; if
    // no such sensor turns up, the header row is taken out again.
    cableSensorFound = false;
    build_sensor_rows();
    if (!cableSensorFound) {
        const int header = row_of_cable_header();
        if (header >= 0)
            ui.tableWidget->removeRow(header);
    }
    settingsTableStale = false;
}

// Reads the transceiver count, then each transceiver id by its numbered key, then fills one row
// per id. A failed count leaves transceiverIds empty and adds no rows.
void InertialSettingsDlg::build_transceiver_rows()
{
    transceiverIds.clear();
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_transceivers") != 0) {
        report(tr("Error: Unable to get number of dongles"));
        return;
    }
    for (int i = 1; i <= n; ++i) {
        QString id;
        if (!getText(QStringLiteral("inertial transceiver ") + GyroText::wireKey('d', i), &id)) {
            report(tr("Error: Unable to get informations of dongle %1").arg(i));
            // Rows are made only for transceivers that are filled in.
            return;
        }
        transceiverIds.append(id);
    }
    // The rows must exist before they are filled, because fill_transceiver_row writes into them
    // with setItem and looks up their cell widgets.
    ui.tableWidget->setRowCount(transceiverIds.size());
    for (int r = 0; r < transceiverIds.size(); ++r) {
        // fill_transceiver_row fails only when a present transceiver's current radio channel
        // cannot be read. transceiverIds still holds every id read, so it can list more
        // transceivers than the table shows.
        if (!fill_transceiver_row(r, transceiverIds.at(r))) {
            // The half-built row and those after it would meet the refresh
            // without their items.
            ui.tableWidget->setRowCount(r);
            return;
        }
    }
}

// A failed backend query is reported, and its cell shows "error" or stays empty. The exception is
// a present transceiver's radio channel, whose failure returns false. number is the 1-based
// position used both in messages and in the wire key, so row 0 is dongle 1.
bool InertialSettingsDlg::fill_transceiver_row(int row, const QString &id)
{
    QTableWidget *t = ui.tableWidget;
    const int number = row + 1;
    const QStringList words = GyroText::idWords(id);
    const Qt::ItemFlags enabled = Qt::ItemIsEnabled;

    QTableWidgetItem *serial = newItem(GyroText::displaySerial(id), enabled);
    // Starts empty. build_sensor_rows appends each sensor id found on this transceiver, and
    // sensors_of_transceiver reads the list back.
    serial->setData(Qt::UserRole, QStringList());
    serial->setData(TransceiverNumberRole, GyroText::wireKey('d', number));
    t->setItem(row, ColumnDeviceId, serial);

    QString version;
    if (!getText(QStringLiteral("inertial transceiver_version ") + id, &version)) {
        report(tr("Error: Unable to get firmware version of dongle %1").arg(number));
        version = QStringLiteral("error");
    }
    t->setItem(row, ColumnVersion, newItem(GyroText::withoutSingleQuotes(version), enabled));

    QString vendor;
    if (!getText(QStringLiteral("inertial transceiver_vendor_desc ") + words.value(0), &vendor)) {
        report(tr("Error: Unable to get vendor description of dongle %1").arg(number));
        vendor = QStringLiteral("error");
    }
    QTableWidgetItem *vendorItem = newItem(GyroText::withoutDoubleQuotes(vendor), enabled);
    // Both the vendor and the model item keep the id words; row_of_transceiver finds this row
    // through the model item's text together with these words.
    vendorItem->setData(Qt::UserRole, words);
    t->setItem(row, ColumnVendor, vendorItem);

    QString model;
    if (!getText(QStringLiteral("inertial transceiver_model_desc %1 %2").arg(words.value(0), words.value(1)),
                 &model)) {
        report(tr("Error: Unable to get model description of dongle %1").arg(number));
        model = QStringLiteral("error");
    }
    QTableWidgetItem *modelItem = newItem(GyroText::withoutDoubleQuotes(model), enabled);
    modelItem->setData(Qt::UserRole, words);
    t->setItem(row, ColumnModel, modelItem);

    int channels = 0;
    // A failed count is treated as no channels, so the loop below makes no queries and no range is
    // set on the combo.
    if (getCount(ioManager, &channels, CountLimit::Numbered,
                 "inertial number_of_transceiver_available_radio_channels %s", id.toLatin1().constData())
        != 0) {
        report(tr("Error: Unable to get number of available channels of dongle %1").arg(number));
        channels = 0;
    }
    // Empty enabled items in the columns that have no transceiver value, so later item() lookups
    // and ensureItem find an item there.
    for (int c : {int(ColumnName), int(ColumnWakeup), int(ColumnBattery), int(ColumnTemperature),
                  int(ColumnFrequency), int(ColumnCalibration), int(ColumnDelete)})
        t->setItem(row, c, newItem(QString(), enabled));
    t->setRowHeight(row, RowHeight);

    QString present;
    if (!getText(QStringLiteral("inertial transceiver_present ") + id, &present))
        report(tr("Error: Unable to get present status of dongle %1").arg(number));
    // Any reply other than "no" counts as present and gets a channel combo. That includes a failed
    // read, which leaves present empty.
    if (present != QLatin1String("no")) {
        // After update_table's releaseCellWidgets the cell is empty and a new combo is made. The
        // lookup reuses a combo only when the row is filled again without that reset.
        ChannelComboBox *combo = qobject_cast<ChannelComboBox *>(t->cellWidget(row, ColumnChannel));
        if (!combo) {
            combo = new ChannelComboBox(this, id);
            t->setCellWidget(row, ColumnChannel, combo);
        }
        QList<int> available;
        // Channel keys run from 1 to the count. A failed read or a reply of 0 is left out of the
        // range.
        for (int j = 1; j <= channels; ++j) {
            int value = 0;
            if (!getNumber(QStringLiteral("inertial transceiver_available_radio_channel %1 %2")
                               .arg(id, GyroText::wireKey('t', j)),
                           &value)) {
                report(tr("Error: Unable to get available channel of dongle %1").arg(number));
                value = 0;
            }
            if (value != 0)
                available.append(value);
        }
        // Passes the first and last values kept, in reply order: replies 11, 0, 26 give 11 and 26.
        if (!available.isEmpty())
            combo->setChannelRange(available.first(), available.last());
        // As long as no scan result is stored, each present transceiver row sets silentScan and
        // calls update_scan_status.
        if (markedChannels.isEmpty()) {
            silentScan = true;
            update_scan_status();
        }
        int channel = 0;
        // On failure the whole row is given up, and build_transceiver_rows cuts the table back so
        // it ends before this row.
        if (!getNumber(QStringLiteral("inertial transceiver_radio_channel ") + id, &channel)) {
            report(tr("Error: Unable to get radio channel of dongle %1").arg(number));
            return false;
        }
        combo->setChannel(channel);
        int suggested = 0;
        // A failed read leaves suggested at 0, which takes the branch that asks the user to scan.
        if (!getNumber(QStringLiteral("inertial transceiver_suggested_radio_channel ") + id, &suggested))
            report(tr("Error: Unable to get suggested radio channel of dongle %1").arg(number));
        combo->setMarkSuggestedChannel(suggested);
        // label_error3 is shared by all transceiver rows, so the last present transceiver filled
        // decides whether the scan prompt shows.
        if (suggested != 0) {
            ui.label_error3->hide();
            ui.label_error3->clear();
            // Marked channels are looked up by this transceiver's id; an id with no entry passes a
            // default-constructed value.
            if (!markedChannels.isEmpty())
                combo->setMarkedChannels(markedChannels.value(id));
        } else {
            ui.label_error3->setText(QStringLiteral("<b><font color=red>") + tr("Please scan available channels")
                                     + QStringLiteral("</font></b>"));
            ui.label_error3->show();
        }
    } else {
        // A transceiver reported as "no" gets a plain item instead of a combo. Every column is
        // then stripped of all flags and painted with the palette's disabled base brush.
        t->setItem(row, ColumnChannel, new QTableWidgetItem);
        const QBrush disabled = QApplication::palette().brush(QPalette::Disabled, QPalette::Base);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *item = ensureItem(row, c);
            item->setFlags(Qt::NoItemFlags);
            item->setBackground(disabled);
        }
    }
    return true;
}

// Appended after the transceiver rows. Its device-id cell holds the translated label, and every
// other column holds an empty enabled item.
void InertialSettingsDlg::add_cable_header_row()
{
    QTableWidget *t = ui.tableWidget;
    const int row = t->rowCount();
    t->insertRow(row);
    t->setItem(row, ColumnDeviceId, newItem(tr("cable connected:"), Qt::ItemIsEnabled));
    for (int c = 1; c < ColumnCount; ++c)
        t->setItem(row, c, newItem(QString(), Qt::ItemIsEnabled));
    t->setRowHeight(row, RowHeight);
}

// Reads each sensor by its numbered key, places a row for it and fills the columns through the
// update_* methods. A failed id or body read stops the pass, and so does a failed transceiver read
// when no transceivers are known; rows already made stay. An id of fewer than three words skips
// only that sensor. sensorRecords is rebuilt in step.
void InertialSettingsDlg::build_sensor_rows()
{
    QTableWidget *t = ui.tableWidget;
    sensorRecords.clear();
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0) {
        report(tr("Could not get number of sensors"));
        n = 0;
    }
    // A failed count counts as zero sensors and so disables the warmup button.
    ui.pushButton_warmup->setEnabled(n > 0 && is_inertial_available());

    for (int m = 1; m <= n; ++m) {
        QString id;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', m), &id)) {
            report(tr("Could not get informations of sensor %1").arg(m));
            return;
        }
        const QStringList words = GyroText::idWords(id);
        // sensorRecords and the vendor and model queries below use the first three words, so a
        // shorter id cannot be handled.
        if (words.size() < 3) {
            // Nothing could address this sensor again.
            report(tr("Could not get informations of sensor %1").arg(m));
            continue;
        }
        QString body;
        if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body)) {
            report(tr("Could not get body of sensor %1").arg(m));
            return;
        }
        QString transceiver;
        if (!getText(QStringLiteral("inertial transceiver_of_sensor ") + id, &transceiver)) {
            if (transceiverIds.isEmpty()) {
                report(tr("Could not get associated transciever of sensor %1, transciever not connected?").arg(m));
                return;
            }
            // Known transceivers, but not this sensor's: shown as one on a
            // transceiver that is not present.
            transceiver = QStringLiteral("unknown");
        }
        // One record per sensor that passed the checks above, keyed like the query that read it:
        // sensor 3 gets GyroText::wireKey('d', 3).
        sensorRecords.append({GyroText::wireKey('d', m), words.at(0), words.at(1), words.at(2)});

        bool transceiverPresent = false;
        bool cable = false;
        int row = 0;
        if (transceiver != QLatin1String("none")) {
            QString present;
            // Only a successful "yes" makes the transceiver present. This decides below whether
            // the sensor's own presence is queried at all.
            transceiverPresent = getText(QStringLiteral("inertial transceiver_present ") + transceiver, &present)
                                 && present == QLatin1String("yes");
            const int a = row_of_transceiver(transceiver);
            if (a >= 0) {
                QTableWidgetItem *owner = t->item(a, ColumnDeviceId);
                QStringList listed = owner->data(Qt::UserRole).toStringList();
                // The position under the transceiver comes from the sensors already listed there,
                // taken before this id is appended. If the offset is 0 and the transceiver is on
                // row 2, the sensor goes to row 3, and every row below moves down.
                // row_of_transceiver rescans for each sensor, so it sees that shift.
                row = a + 1 + GyroText::sensorOffsetUnderTransceiver(listed, id);
                listed.append(id);
                owner->setData(Qt::UserRole, listed);
            } else {
                // No row of its transceiver: at the end of the transceiver
                // part, above the cable header.
                const int header = row_of_cable_header();
                row = header >= 0 ? header : t->rowCount();
            }
        } else {
            cableSensorFound = true;
            cable = true;
            // Each cable sensor is inserted directly below the header, so they end up in reverse
            // reading order: sensor 5 lands above sensor 2, which was read earlier.
            row = row_of_cable_header() + 1;
        }

        t->insertRow(row);
        QTableWidgetItem *serial = newItem(GyroText::displaySerial(id), Qt::ItemIsEnabled);
        serial->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        serial->setData(SensorIdRole, words);
        // update_sensor_channel, called below, recognizes a cable row by this role, so the role
        // must be set before the update calls.
        if (cable)
            serial->setData(CableSensorRole, true);
        t->setItem(row, ColumnDeviceId, serial);

        QString vendor;
        if (!getText(QStringLiteral("inertial sensor_vendor_desc ") + words.at(0), &vendor))
            report(tr("Error: Unable to get vendor description of sensor %1").arg(m));
        t->setItem(row, ColumnVendor, newItem(GyroText::withoutDoubleQuotes(vendor), Qt::ItemIsEnabled));
        QString model;
        if (!getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)), &model))
            report(tr("Error: Unable to get model description of sensor %1").arg(m));
        t->setItem(row, ColumnModel, newItem(GyroText::withoutDoubleQuotes(model), Qt::ItemIsEnabled));

        QTableWidgetItem *name = new QTableWidgetItem;
        // The body reference stays in Qt::UserRole so that on_tableWidget_itemChanged can write a
        // typed name back to that body.
        name->setData(Qt::UserRole, body);
        if (body == QLatin1String("none")) {
            name->setFlags(Qt::NoItemFlags);
        } else if (is_valid_body_reference(body)) {
            QString desc;
            // A valid reference shows the body's description with its double quotes removed. An
            // invalid one shows the raw reference, disabled.
            if (!getText(QStringLiteral("body desc ") + body, &desc))
                report(tr("Could not get body description of body %1").arg(body));
            name->setText(GyroText::withoutDoubleQuotes(desc));
        } else {
            name->setText(body);
            name->setFlags(name->flags() & ~Qt::ItemIsEnabled);
        }
        t->setItem(row, ColumnName, name);

        QTableWidgetItem *remove = newItem(QString(), Qt::ItemIsEnabled);
        remove->setIcon(deleteIcon);
        t->setItem(row, ColumnDelete, remove);

        // Presence is queried only when the sensor has a present transceiver or a cable; otherwise
        // it counts as absent without a query.
        QString presence = QStringLiteral("no");
        if (transceiverPresent || cable) {
            if (!getText(QStringLiteral("inertial sensor_present ") + id, &presence)) {
                report(tr("Error: Unable to get informations of sensor %1").arg(m));
                presence = QStringLiteral("no");
            }
        }
        const bool present = presence == QLatin1String("yes");
        // These calls fill the remaining columns from the presence just found.
        update_four_columns(row, id, present);
        update_temperature(row, id, present);
        update_battery(row, id, present);
        update_frequency(row, id, present);
        update_sensor_calibration(row, id, present);
        update_firmware(row, id, present);
        update_wakeup_combo(row, id, present);
        update_sensor_channel(row, id, present);
        t->setRowHeight(row, RowHeight);
        // Widths are recomputed from the contents for each sensor, and only then is the device-id
        // column widened by 15 pixels, so the padding does not pile up over the loop.
        t->resizeColumnsToContents();
        t->setColumnWidth(ColumnDeviceId, t->columnWidth(ColumnDeviceId) + 15);
    }
}

// --- refresh of one sensor row -----------------------------------------------

void InertialSettingsDlg::update_four_columns(int row, const QString &, bool present)
{
    // The device-id icon shows presence. An absent sensor keeps only Qt::ItemIsSelectable on these
    // four columns, which draws them disabled. Setting flags raises itemChanged, which
    // on_tableWidget_itemChanged receives for the name column.
    ensureItem(row, ColumnDeviceId)->setIcon(present ? sensorEnabledIcon : sensorDisabledIcon);
    const Qt::ItemFlags flags = present ? Qt::ItemIsEnabled : Qt::ItemIsSelectable;
    for (int c : {int(ColumnDeviceId), int(ColumnVendor), int(ColumnModel), int(ColumnName)})
        ensureItem(row, c)->setFlags(flags);
}

// values[0] is shown as the temperature, and GyroText::temperatureLevel turns values[1] into the
// bar's level. A bar appears only for a temperature above 0; a failed read sets both values to -1
// and so clears the cell.
void InertialSettingsDlg::update_temperature(int row, const QString &id, bool present)
{
    QTableWidget *t = ui.tableWidget;
    if (present) {
        double values[2] = {-1, -1};
        if (!getFractions(QStringLiteral("inertial sensor_temperature ") + id, values, 2)) {
            report(tr("Error: Unable to get temperature status of sensor %1").arg(row + 1));
            values[0] = values[1] = -1;
        }
        if (values[0] > 0) {
            TemperatureBar *bar = qobject_cast<TemperatureBar *>(t->cellWidget(row, ColumnTemperature));
            if (!bar) {
                bar = new TemperatureBar(t);
                bar->setMaximumWidth(t->columnWidth(ColumnTemperature));
                t->setCellWidget(row, ColumnTemperature, bar);
            }
            bar->setTemperature(values[0]);
            bar->setValue(GyroText::temperatureLevel(values[1]));
        } else {
            // Removing the bar and setting a fresh item also drops any "not present" marker, so
            // update_sensors_not_present stops checking this row.
            if (QWidget *old = t->cellWidget(row, ColumnTemperature)) {
                t->removeCellWidget(row, ColumnTemperature);
                old->deleteLater();
            }
            t->setItem(row, ColumnTemperature, new QTableWidgetItem);
        }
    } else {
        // Marks the row for update_sensors_not_present. A bar already in the cell stays there, and
        // that loop skips rows that have one.
        ensureItem(row, ColumnTemperature)->setData(SensorIdRole, QStringLiteral("not present"));
    }
    QTableWidgetItem *item = ensureItem(row, ColumnTemperature);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
}

// A bar is made or updated only for a level read as 0 or more. A failed read, or an absent sensor,
// leaves whatever bar the cell already had.
void InertialSettingsDlg::update_battery(int row, const QString &id, bool present)
{
    QTableWidget *t = ui.tableWidget;
    if (present) {
        double level = -1;
        if (!getFraction(QStringLiteral("inertial sensor_battery ") + id, &level)) {
            report(tr("Error: Unable to get battery status of sensor"));
            level = -1;
        }
        if (level >= 0) {
            BatteryBar *bar = qobject_cast<BatteryBar *>(t->cellWidget(row, ColumnBattery));
            if (!bar) {
                bar = new BatteryBar(t);
                bar->setMaximumWidth(t->columnWidth(ColumnBattery));
                t->setCellWidget(row, ColumnBattery, bar);
            }
            bar->setValue(level);
        }
    }
    ensureItem(row, ColumnBattery)->setFlags(Qt::ItemIsEnabled);
}

// The item is replaced every time. An absent sensor, or protocolAtLeast(21) being false, gives an
// empty cell; a failed read shows GyroText::frequencyCell(100).
void InertialSettingsDlg::update_frequency(int row, const QString &id, bool present)
{
    QString text;
    if (present && protocolAtLeast(21)) {
        double hertz = 100;
        if (!getFraction(QStringLiteral("inertial sensor_output_frequency ") + id, &hertz)) {
            report(tr("Error: Unable to get frequency of sensor %1").arg(row + 1));
            hertz = 100;
        }
        text = GyroText::frequencyCell(hertz);
    }
    QTableWidgetItem *item = newItem(text, Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    ui.tableWidget->setItem(row, ColumnFrequency, item);
}

// The presence flag is not used here. State 0 gives a yellow icon and 1 a green one; any other
// value, such as -1, gives a red icon on an item with no flags.
void InertialSettingsDlg::update_sensor_calibration(int row, const QString &id, bool)
{
    QTableWidgetItem *item = new QTableWidgetItem;
    switch (sensor_body_calibration_state(id)) {
    case 0:
        item->setIcon(yellowIcon);
        item->setFlags(Qt::ItemIsEnabled);
        break;
    case 1:
        item->setIcon(greenIcon);
        item->setFlags(Qt::ItemIsEnabled);
        break;
    default:
        item->setIcon(redIcon);
        item->setFlags(Qt::NoItemFlags);
        break;
    }
    ui.tableWidget->setItem(row, ColumnCalibration, item);
}

// A failed read shows "v0.0.0". An absent sensor keeps its old version text, made selectable only
// so it is drawn disabled.
void InertialSettingsDlg::update_firmware(int row, const QString &id, bool present)
{
    if (present) {
        QString version;
        if (!getText(QStringLiteral("inertial sensor_version ") + id, &version)) {
            report(tr("Error: Unable to get firmware version of sensor"));
            version = QStringLiteral("v0.0.0");
        }
        ui.tableWidget->setItem(row, ColumnVersion, newItem(GyroText::withoutSingleQuotes(version), Qt::ItemIsEnabled));
    } else {
        ensureItem(row, ColumnVersion)->setFlags(Qt::ItemIsSelectable);
    }
}

// An absent sensor's cell loses all flags but keeps any combo already there. A combo is made once
// per cell, and add_sensor_wakeup_modes fills its entries. The current mode is then chosen by
// exact match on the entry data "id mode".
void InertialSettingsDlg::update_wakeup_combo(int row, const QString &id, bool present)
{
    QTableWidget *t = ui.tableWidget;
    if (!present) {
        ensureItem(row, ColumnWakeup)->setFlags(Qt::NoItemFlags);
        return;
    }
    QComboBox *combo = qobject_cast<QComboBox *>(t->cellWidget(row, ColumnWakeup));
    if (!combo) {
        combo = new QComboBox(this);
        connect(combo, &QComboBox::textActivated, this,
                &InertialSettingsDlg::wakeup_mode_active);
        add_sensor_wakeup_modes(id, combo);
        t->setCellWidget(row, ColumnWakeup, combo);
    }
    const QString data = id + QLatin1Char(' ') + read_sensor_wakeup_mode(id);
    // The combo's signals are blocked while the index is set from the backend. A mode with no
    // matching entry gives index -1 and leaves the combo blank.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// An absent sensor's channel cell is left untouched. The text starts as "2", which is also what is
// used when protocolAtLeast(21) is false or the read fails.
void InertialSettingsDlg::update_sensor_channel(int row, const QString &id, bool present)
{
    if (!present)
        return;
    QTableWidget *t = ui.tableWidget;
    QString text = QStringLiteral("2");
    if (is_cable_sensor_row(row)) {
        // No radio channel to ask for: reading one as a number fails, and
        // would be reported at every refresh.
        text = QStringLiteral("usb");
    } else if (protocolAtLeast(21) && !getText(QStringLiteral("inertial sensor_radio_channel ") + id, &text)) {
        report(tr("Error: Unable to get sensor channel"));
        text = QStringLiteral("2");
    }
    // Any text but "usb" gets a SensorChannelCombo. It is built once per cell from the numeric
    // choices, with each channel number as item data, and armed only after its items are in. The
    // current channel is then selected quietly; a failed read passes -1.
    if (text != QLatin1String("usb")) {
        SensorChannelCombo *combo = qobject_cast<SensorChannelCombo *>(t->cellWidget(row, ColumnChannel));
        if (!combo) {
            combo = new SensorChannelCombo(ioManager, this, id);
            QStringList choices;
            sensor_channel_choices(choices, id);
            for (const QString &choice : qAsConst(choices)) {
                bool ok = false;
                const int channel = choice.toInt(&ok);
                if (ok)
                    combo->addItem(choice, channel);
            }
            const int own = sensor_radio_channel(id);
            if (own >= 0 && !choices.contains(QString::number(own)))
                combo->addItem(QString::number(own), own);
            combo->setArmed(true);
            t->setCellWidget(row, ColumnChannel, combo);
        }
        int channel = -1;
        if (!getNumber(QStringLiteral("inertial sensor_radio_channel ") + id, &channel))
            report(tr("Error: Unable to get radio channel of sensor %1").arg(row));
        combo->selectChannelQuietly(channel);
    } else if (!t->item(row, ColumnChannel)) {
        t->setItem(row, ColumnChannel, newItem(tr("USB"), Qt::ItemIsEnabled));
    }
}

// A lighter refresh: it rechecks presence and redoes the channel, temperature, battery, firmware
// and wakeup cells. It does not redo update_four_columns, frequency or calibration. It returns the
// presence for the caller.
bool InertialSettingsDlg::set_present_status_of_sensor(int row, const QString &id)
{
    const bool present = is_sensor_present(id);
    update_sensor_channel(row, id, present);
    update_temperature(row, id, present);
    update_battery(row, id, present);
    update_firmware(row, id, present);
    update_wakeup_combo(row, id, present);
    return present;
}

// --- timers ------------------------------------------------------------------

void InertialSettingsDlg::update_buttons()
{
    // When inertial tracking is unavailable, the settings controls are disabled, the table stays
    // enabled, the table is rebuilt and the timers are stopped.
    if (!is_inertial_available()) {
        ui.label_error->setText(QStringLiteral("<b><font color=red>") + tr("Hybrid tracking is not available!")
                                + QStringLiteral("</font></b>"));
        setSettingsControlsEnabled(false);
        ui.tableWidget->setEnabled(true);
        ui.progressBar->hide();
        update_table();
        stopTimers();
        return;
    }
    // No refresh runs while a name edit is armed. update_four_columns sets flags on the name item,
    // Qt reports that as itemChanged, and on_tableWidget_itemChanged would then write the
    // unchanged name and disarm before the user's edit arrives. No refresh runs while warmupTimer
    // is active either.
    if (bodyNameWriteArmed || warmupTimer.isActive())
        return;
    // Every sensor row is refreshed except its frequency and calibration cells; rows without a
    // sensor id are skipped.
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        const QString id = sensor_id_of_row(row);
        if (id.isEmpty())
            continue;
        const bool present = is_sensor_present(id);
        update_four_columns(row, id, present);
        update_temperature(row, id, present);
        update_battery(row, id, present);
        update_firmware(row, id, present);
        update_wakeup_combo(row, id, present);
        update_sensor_channel(row, id, present);
    }
}

void InertialSettingsDlg::set_temperature_and_battery_of_all_sensor()
{
    // While a warmup runs and inertial tracking is available, each sensor row gets the lighter
    // refresh. Otherwise warmupTimer is stopped and the controls are enabled again, the scan
    // button only if transceiversPresent.
    if (is_warmup_running() && is_inertial_available()) {
        for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
            const QString id = sensor_id_of_row(row);
            if (!id.isEmpty())
                set_present_status_of_sensor(row, id);
        }
        return;
    }
    warmupTimer.stop();
    ui.tableWidget->setEnabled(true);
    ui.pushButton_addSensor->setEnabled(true);
    ui.doubleSpinBox_frequency->setEnabled(true);
    ui.comboBox_mode->setEnabled(true);
    ui.pushButton_scanAvailableChannels->setEnabled(transceiversPresent);
    ui.pushButton_warmup->setText(tr("Warmup start"));
}

void InertialSettingsDlg::update_sensors_not_present()
{
    // With no transceivers known, this returns without stopping presenceTimer.
    if (transceiverIds.isEmpty())
        return;
    // Unavailability stops the timer, but this pass still runs.
    if (!is_inertial_available())
        presenceTimer.stop();
    if (ui.tableWidget->rowCount() == 0) {
        presenceTimer.stop();
        return;
    }
    // Only rows still marked "not present" and without a temperature bar are rechecked. A sensor
    // found present there either loses the marker or gains a bar, so the timer stops once no
    // marked row reports absent.
    bool allPresent = true;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        const QString id = sensor_id_of_row(row);
        if (id.isEmpty() || ui.tableWidget->cellWidget(row, ColumnTemperature))
            continue;
        const QTableWidgetItem *item = ui.tableWidget->item(row, ColumnTemperature);
        if (!item || item->data(SensorIdRole).toString() != QLatin1String("not present"))
            continue;
        if (!set_present_status_of_sensor(row, id))
            allPresent = false;
    }
    if (allPresent)
        presenceTimer.stop();
}

// --- clicks and edits --------------------------------------------------------

void InertialSettingsDlg::on_tableWidget_cellClicked(int row, int column)
{
    // Only sensor rows carry an icon in the delete column, so a click there on a transceiver or
    // header row does nothing. A click on the name column arms the next name change for writing.
    if (column == ColumnDelete) {
        const QTableWidgetItem *item = ui.tableWidget->item(row, column);
        if (item && !item->icon().isNull() && !sensor_id_of_row(row).isEmpty())
            delete_sensor(row);
    } else if (column == ColumnName) {
        bodyNameWriteArmed = true;
    }
}

void InertialSettingsDlg::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    // A change to a name item is ignored unless a click armed it. The flag is cleared after one
    // such change, whether or not a name was written.
    if (!item || item->column() != ColumnName || !bodyNameWriteArmed)
        return;
    const QString body = item->data(Qt::UserRole).toString();
    // Sensors whose body is empty or "none" are skipped. The reference also serves as the argument
    // of the failure message.
    if (!body.isEmpty() && body != QLatin1String("none"))
        writeBodyName(body, item->text(), body);
    bodyNameWriteArmed = false;
}

void InertialSettingsDlg::writeBodyName(const QString &reference, const QString &typed,
                                        const QString &failureArgument)
{
    // GyroText sanitizes the typed name first. Failing to build the command and failing to send it
    // give the same report.
    const QString name = GyroText::sanitizedBodyName(typed);
    QByteArray command;
    if (!GyroText::bodyDescriptionCommand(reference, name, &command) || !setValue(command))
        report(tr("Error: Unable to set body description %1").arg(failureArgument));
}
