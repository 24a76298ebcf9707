// The commands of the Settings page: wake-up modes, frequency limits,
// channel scan and change, deletion and warm-up.

#include "inertialsettingsdlg.h"

#include "controllercount.h"
#include "gyrofusiontexts.h"
#include "iomanager.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

// Rebuilds wakeupModeDescriptions from the controller: first the mode count, then for each index
// from 1 to that count the mode name, then that name's description. Any failed read reports and
// stops, leaving only the modes read so far. The mode "none" is read but never stored.
void InertialSettingsDlg::read_wakeup_modes()
{
    wakeupModeDescriptions.clear();
    int n = 0;
    // The map is already cleared at this point, but a failed count keeps the previous
    // wakeupModeCount.
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_wakeup_modes") != 0) {
        report(tr("Error: Unable to get number of wakeup modes of inertial system"));
        return;
    }
    wakeupModeCount = n;
    for (int i = 1; i <= wakeupModeCount; ++i) {
        QString mode, description;
        if (!getText(QStringLiteral("inertial wakeup_mode ") + GyroText::wireKey('t', i), &mode)) {
            report(tr("Error: Unable to get wakeup modes of inertial system"));
            return;
        }
        if (!getText(QStringLiteral("inertial wakeup_mode_desc ") + mode, &description)) {
            report(tr("Error: Unable to get wakeup description of inertial system"));
            return;
        }
        // Uses += on a freshly cleared map, so a mode name that comes back twice gets the second
        // description appended to the first.
        if (mode != QLatin1String("none"))
            wakeupModeDescriptions[mode] += GyroText::withoutSingleQuotes(description);
    }
}

// Returns the mode text for an id of the form "vendor model serial", or an empty string for an
// empty id or a failed read. collect_wakeup_modes files such sensors under the empty key.
QString InertialSettingsDlg::read_sensor_wakeup_mode(const QString &id)
{
    if (id.isEmpty())
        return QString();
    QString mode;
    if (!getText(QStringLiteral("inertial sensor_wakeup_mode ") + id, &mode)) {
        report(tr("Error: Unable to get wakeup mode of sensor %1").arg(id));
        return QString();
    }
    return mode;
}

// Adds one combo entry for each stored mode that the sensor reports as "yes". The item data is "id
// mode", which wakeup_mode_active later splits back into three id words and the mode. A failed
// availability read reports and skips only that mode.
void InertialSettingsDlg::add_sensor_wakeup_modes(const QString &id, QComboBox *combo)
{
    for (auto it = wakeupModeDescriptions.constBegin(); it != wakeupModeDescriptions.constEnd(); ++it) {
        if (it.key() == QLatin1String("none"))
            continue;
        QString available;
        if (!getText(QStringLiteral("inertial sensor_wakeup_mode_available %1 %2").arg(id, it.key()), &available)) {
            report(tr("Error: Unable to get available wakeup mode of sensor %1").arg(id));
            continue;
        }
        if (available == QLatin1String("yes"))
            combo->addItem(it.value(), id + QLatin1Char(' ') + it.key());
    }
}

// Does nothing without an IOManager. Callers place it directly before the command it is meant for;
// set_sensor_wakeup_mode calls it once before each of its two setValue calls.
void InertialSettingsDlg::prepareLongCommand()
{
    // A slow controller may take up to 10 s here; its refusal is reported
    // on the event display, not in a box.
    if (ioManager)
        ioManager->prepareNextCommand(false, 10000, true);
}

// Rebuilds three views from sensorRecords. sensorsByMode maps each sensor's current mode (empty if
// unreadable) to its ids. sensorsSupportingMode maps each available mode to the ids that report
// it. supportedModes lists the available modes in first-seen order without duplicates. Each sensor
// costs one mode read plus one availability read per stored mode other than "none".
void InertialSettingsDlg::collect_wakeup_modes()
{
    supportedModes.clear();
    sensorsByMode.clear();
    sensorsSupportingMode.clear();
    for (const SensorRecord &record : qAsConst(sensorRecords)) {
        // The id is vendor, model and serial joined by single spaces. This is the form the
        // controller commands take and the form GyroText::idWords splits back into three words.
        const QString id = record.vendorId + QLatin1Char(' ') + record.modelId + QLatin1Char(' ') + record.serial;
        sensorsByMode[read_sensor_wakeup_mode(id)].append(id);
        for (auto it = wakeupModeDescriptions.constBegin(); it != wakeupModeDescriptions.constEnd(); ++it) {
            if (it.key() == QLatin1String("none"))
                continue;
            QString available;
            if (!getText(QStringLiteral("inertial sensor_wakeup_mode_available %1 %2").arg(id, it.key()), &available)) {
                report(tr("Error: Unable to get available wakeup mode of sensor ") + record.serial);
                continue;
            }
            if (available == QLatin1String("yes")) {
                sensorsSupportingMode[it.key()].append(id);
                if (!supportedModes.contains(it.key()))
                    supportedModes.append(it.key());
            }
        }
    }
}

// Offers at most three entries: USB first, then tap and radio merged into one entry when both are
// supported (data "'wm_tap' 'wm_radio'"), or else whichever of the two exists. The selection then
// follows the sensors' current modes. The blocker keeps the clear and the index changes from
// emitting signals to connected slots.
void InertialSettingsDlg::fill_wakeup_mode_combo()
{
    QComboBox *combo = ui.comboBox_mode;
    const QSignalBlocker block(combo);
    combo->clear();
    collect_wakeup_modes();
    // sensorsByMode is empty only when there are no sensor records, since every sensor lands under
    // some key; the combo then stays empty.
    if (sensorsByMode.isEmpty())
        return;
    // The mode keys include the single quotes as the controller returns them, so every lookup here
    // compares with the quotes.
    const QString usb = QStringLiteral("'wm_usb'"), tap = QStringLiteral("'wm_tap'"), radio = QStringLiteral("'wm_radio'");
    if (sensorsSupportingMode.contains(usb))
        combo->addItem(wakeupModeDescriptions.value(usb), usb);
    const bool hasTap = sensorsSupportingMode.contains(tap), hasRadio = sensorsSupportingMode.contains(radio);
    if (hasTap && hasRadio)
        combo->addItem(wakeupModeDescriptions.value(tap) + QLatin1Char(' ') + wakeupModeDescriptions.value(radio),
                       tap + QLatin1Char(' ') + radio);
    else if (hasTap)
        combo->addItem(wakeupModeDescriptions.value(tap), tap);
    else if (hasRadio)
        combo->addItem(wakeupModeDescriptions.value(radio), radio);

    // These are the counts of sensors currently in each mode. Example: 2 in USB and 1 in radio
    // gives u=2 and r=1, so "(mixed)" is added without item data and selected. With 0 in USB and 1
    // each in tap and radio, with both supported: select(tap) and select(radio) find no exact
    // data, so the merged entry is selected.
    const int u = sensorsByMode.value(usb).size(), t = sensorsByMode.value(tap).size(),
              r = sensorsByMode.value(radio).size();
    const auto select = [combo](const QString &data) {
        const int index = combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
        return index >= 0;
    };
    if (u > 0 && (t > 0 || r > 0)) {
        combo->addItem(tr("(mixed)"));
        combo->setCurrentIndex(combo->count() - 1);
    } else if (u > 0) {
        select(usb);
    } else if (!select(tap) && !select(radio)) {
        select(tap + QLatin1Char(' ') + radio);
    }
}

// For each table row that has a sensor id, reads presence (a failed read counts as absent) and
// hands it to update_wakeup_combo. This costs one presence query per row.
void InertialSettingsDlg::refresh_wakeup_combos()
{
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        const QString id = sensor_id_of_row(row);
        if (id.isEmpty())
            continue;
        QString present;
        if (!getText(QStringLiteral("inertial sensor_present ") + id, &present)) {
            report(tr("Error: Unable to get informations of sensor"));
            present = QStringLiteral("no");
        }
        update_wakeup_combo(row, id, present == QLatin1String("yes"));
    }
}

// Returns 0 on success. Returns -1 if the mode was not set, and -2 if the mode was set but the
// sleep timeout was not. wakeup_mode_active uses -1 to put the row combo back to the mode the
// controller reports.
int InertialSettingsDlg::set_sensor_wakeup_mode(const QString &id, const QString &mode)
{
    prepareLongCommand();
    if (!setValue(QStringLiteral("inertial sensor_wakeup_mode %1 %2").arg(id, mode))) {
        report(tr("Error: Unable to set wakeup mode of sensor"));
        return -1;
    }
    // The timeout comes from the mode: 'wm_usb' gives 10, 'wm_tap' gives 5, and any other mode,
    // 'wm_radio' included, gives 1.
    const int timeout = mode == QLatin1String("'wm_usb'") ? 10 : mode == QLatin1String("'wm_tap'") ? 5 : 1;
    prepareLongCommand();
    if (!setValue(QStringLiteral("inertial sensor_sleep_timeout %1 %2").arg(id).arg(timeout))) {
        report(tr("Error: Unable to set sleep timeout of sensor"));
        return -2;
    }
    return 0;
}

// Applies the chosen entry to every sensor that supports each of its modes. The item data may hold
// two modes; for each mode, every supporting sensor that is present and not already in that mode
// is switched. A sensor listed under both 'wm_tap' and 'wm_radio' is set to the first, then to the
// second, and ends in 'wm_radio'. Unreachable sensors are reported and skipped. A failed mode read
// or a failed set ends both loops and skips the refresh.
void InertialSettingsDlg::on_comboBox_mode_activated(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("none"))
        return;
    set_busy_cursor(true);
    const QStringList modes = GyroText::replyWords(ui.comboBox_mode->currentData().toString());
    bool ended = false;
    for (const QString &mode : modes) {
        for (const QString &id : sensorsSupportingMode.value(mode)) {
            QString present;
            if (!getText(QStringLiteral("inertial sensor_present ") + id, &present))
                present = QStringLiteral("no");
            if (present != QLatin1String("yes")) {
                // value(2) is the third id word, the serial; it is empty if the id has fewer
                // words.
                report(tr("Error: Unable to reach sensor ") + GyroText::idWords(id).value(2));
                continue;
            }
            QString current;
            if (!getText(QStringLiteral("inertial sensor_wakeup_mode ") + id, &current)) {
                report(tr("Error: Unable to get wakeupmode of sensor %1").arg(id));
                ended = true;
                break;
            }
            if (current != mode && set_sensor_wakeup_mode(id, mode) != 0) {
                ended = true;
                break;
            }
        }
        if (ended)
            break;
    }
    // After success the row combos are re-read. The mode combo is rebuilt only when sensorsByMode,
    // as last collected, held more than one mode key.
    if (!ended) {
        refresh_wakeup_combos();
        if (sensorsByMode.size() > 1)
            fill_wakeup_mode_combo();
    }
    set_busy_cursor(false);
}

// Slot for a per-row combo, found through sender(); it returns at once if not called from a
// QComboBox. The item data "vendor model serial mode" is split into words. Example: "A B 123
// 'wm_tap'" gives id "A B 123" and mode "'wm_tap'". Fewer than four words means the entry names no
// sensor, and nothing is done.
void InertialSettingsDlg::wakeup_mode_active(const QString &text)
{
    QComboBox *combo = qobject_cast<QComboBox *>(sender());
    if (text.isEmpty() || !combo)
        return;
    set_busy_cursor(true);
    // findText locates the activated entry; when several entries share the text, the first one
    // wins.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QStringList words = GyroText::replyWords(combo->itemData(index).toString());
    if (words.size() < 4) {
        set_busy_cursor(false);
        return;
    }
    const QString id = words.mid(0, 3).join(QLatin1Char(' '));
    const QString mode = words.at(3);
    QString present;
    if (!getText(QStringLiteral("inertial sensor_present ") + id, &present))
        present = QStringLiteral("no");
    if (present != QLatin1String("yes")) {
        report(tr("Error: Unable to reach sensor") + words.at(2));
        set_busy_cursor(false);
        return;
    }
    // On -1 the combo goes back to the entry for the mode read back from the controller. On 0 all
    // combos are rebuilt. On -2 nothing is refreshed.
    const int result = set_sensor_wakeup_mode(id, mode);
    if (result == -1) {
        const QString data = id + QLatin1Char(' ') + read_sensor_wakeup_mode(id);
        const QSignalBlocker block(combo);
        // The blocker keeps this reset from firing the slot again. If the read-back mode has no
        // entry, findData gives -1 and the combo shows no selection.
        combo->setCurrentIndex(combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (result == 0) {
        refresh_wakeup_combos();
        fill_wakeup_mode_combo();
    }
    set_busy_cursor(false);
}

void InertialSettingsDlg::read_frequency_limits()
{
    QString limits = QStringLiteral("1.0 1000.0");
    if (protocolAtLeast(12) && !getText(QStringLiteral("inertial limit frequency"), &limits)) {
        report(tr("Error: Unable to get minimum maximum range of the inertial frequency"));
        limits = QStringLiteral("1.0 1000.0");
    }
    const QStringList words = GyroText::replyWords(limits);
    if (words.size() >= 2) {
        bool ok = false;
        const double minimum = words.at(0).toDouble(&ok);
        frequencyMinimum = ok ? minimum : 10.0;
        const double maximum = words.at(1).toDouble(&ok);
        frequencyMaximum = ok ? maximum : 1000.0;
    }
    double frequency = 100.0;
    if (!getFraction(QStringLiteral("inertial frequency"), &frequency)) {
        report(tr("Error: Unable to get the inertial frequency"));
        frequency = 100.0;
    }
    // Together with the blocker below, this keeps on_doubleSpinBox_frequency_valueChanged from
    // sending the loaded value; it is set again once the box holds the controller's value.
    frequencyLive = false;
    {
        // A clamped value must not go back either.
        const QSignalBlocker block(ui.doubleSpinBox_frequency);
        ui.doubleSpinBox_frequency->setMinimum(frequencyMinimum);
        ui.doubleSpinBox_frequency->setMaximum(frequencyMaximum);
        ui.doubleSpinBox_frequency->setValue(frequency);
    }
    frequencyLive = true;
    fill_wakeup_mode_combo();
}

// Reads two numbers from the same "inertial limit frequency" parameter and applies them as the
// spin-box range with signals blocked. A failed read reports and keeps both the old range and
// hybridFrequencyRange. Unlike read_frequency_limits, there is no protocol check and
// frequencyMinimum and frequencyMaximum are left unchanged.
void InertialSettingsDlg::read_hybrid_frequency_range()
{
    double range[2] = {0, 0};
    if (!getFractions(QStringLiteral("inertial limit frequency"), range, 2)) {
        report(tr("Error: Unable to get hybrid frequency"));
        return;
    }
    hybridFrequencyRange[0] = range[0];
    hybridFrequencyRange[1] = range[1];
    const QSignalBlocker block(ui.doubleSpinBox_frequency);
    ui.doubleSpinBox_frequency->setRange(range[0], range[1]);
}

// Sends a value only while frequencyLive is set and the value lies within frequencyMinimum to
// frequencyMaximum; other values are dropped without a message. Example: with limits 1.0 to
// 1000.0, a value of 1500 is never sent.
void InertialSettingsDlg::on_doubleSpinBox_frequency_valueChanged(double value)
{
    if (!frequencyLive || value < frequencyMinimum || value > frequencyMaximum)
        return;
    if (!ioManager || ioManager->setParameter("inertial frequency %f", value) != 0)
        report(tr("Error: Unable to set frequency of inertial system"));
}

// Resets the progress bar for a scan and turns on the busy cursor. The scan handler and
// update_scan_status restore the arrow cursor.
void InertialSettingsDlg::set_progressBar_scanAvailableChannels()
{
    ui.progressBar->setFormat(tr("Scanning available channels %p%"));
    ui.progressBar->setValue(0);
    ui.progressBar->setEnabled(true);
    set_busy_cursor(true);
}

// Does nothing without transceivers. markedChannels is cleared before the command, so a reply
// other than "milvor2 ok" leaves it empty and the status and table untouched. silentScan is set
// false so that update_scan_status moves the progress bar.
void InertialSettingsDlg::on_pushButton_scanAvailableChannels_clicked()
{
    if (transceiverIds.isEmpty())
        return;
    set_progressBar_scanAvailableChannels();
    markedChannels.clear();
    prepareLongCommand();
    char reply[IOManager::TextSize] = {0};
    if (!ioManager || ioManager->sendCommand(reply, "%s", "milvor2 inertial scan_transceiver_radio_channels") != 0) {
        report(tr("Error: Unable to execute scan transceiver channel"));
        set_busy_cursor(false);
        return;
    }
    // Forces termination in case the controller filled the whole buffer.
    reply[IOManager::TextSize - 1] = '\0';
    if (qstrcmp(reply, "milvor2 ok") == 0) {
        silentScan = false;
        update_scan_status();
        update_table();
    }
    set_busy_cursor(false);
}

// The channel count of the first transceiver is used for all of them. Channels 2 to n are queried
// for each transceiver. An activity of exactly 1.0 or -1.0 marks the channel; a failed read counts
// as 0 and does not. Example: 2 transceivers with n=4 gives a progress maximum of 8, with channels
// 2, 3 and 4 queried on each.
void InertialSettingsDlg::update_scan_status()
{
    int n = 0;
    if (transceiverIds.isEmpty()
        || getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_transceiver_available_radio_channels %s",
                    transceiverIds.first().toLatin1().constData())
               != 0) {
        report(tr("Error: Unable to get number of available dongle channels"));
        // No channel is marked; the map is no longer empty, so the next
        // table build does not come back here for the same read.
        for (const QString &id : qAsConst(transceiverIds))
            markedChannels.insert(id, QList<int>());
        setCursor(Qt::ArrowCursor);
        return;
    }
    ui.progressBar->setMaximum(transceiverIds.size() * n);
    for (int k = 0; k < transceiverIds.size(); ++k) {
        const QString &id = transceiverIds.at(k);
        QList<int> marked;
        for (int i = 2; i <= n; ++i) {
            double activity = -1;
            if (!getFraction(QStringLiteral("inertial transceiver_radio_channel_activity %1 %2").arg(id).arg(i),
                             &activity)) {
                report(tr("Could not get activity of dongle: ") + id);
                activity = 0;
            }
            if (activity == 1.0 || activity == -1.0)
                marked.append(i);
            if (!silentScan)
                ui.progressBar->setValue(i * (k + 1));
        }
        markedChannels.insert(id, marked);
    }
    setCursor(Qt::ArrowCursor);
}

// Returns false only when the wakeup mode cannot be read; nothing is then attempted and *failed
// stays false. A tap-mode sensor whose presence reads "no" (a failed presence read counts as "no")
// is not touched and counts as failed. Any other sensor is set to the channel even if absent, then
// read back. *failed is true unless the read-back equals the channel, and a failed read-back
// leaves now at -1.
bool InertialSettingsDlg::moveSensorChannel(const QString &sensor, int channel, const QString &failureArgument,
                                            bool *failed)
{
    *failed = false;
    QString mode;
    if (!getText(QStringLiteral("inertial sensor_wakeup_mode ") + sensor, &mode))
        return false;
    if (mode == QLatin1String("'wm_tap'")) {
        QString present;
        if (!getText(QStringLiteral("inertial sensor_present ") + sensor, &present))
            present = QStringLiteral("no");
        if (present == QLatin1String("no")) {
            *failed = true;
            return true;
        }
    }
    prepareLongCommand();
    if (!setValue(QStringLiteral("inertial sensor_radio_channel %1 %2").arg(sensor).arg(channel)))
        report(tr("Error: Unable to set radio channel of sensor %1").arg(failureArgument));
    int now = -1;
    if (!getNumber(QStringLiteral("inertial sensor_radio_channel ") + sensor, &now))
        report(tr("Error: Unable to get radio channel of sensor %1").arg(failureArgument));
    *failed = now != channel;
    return true;
}

// Moves every sensor of the transceiver first, then the transceiver itself. Failed sensors are
// listed in a warning box, and Retry repeats only those. Sensors whose mode cannot be read are
// left out of the first list; on retries they stay listed but do not keep the loop going. The
// transceiver channel is set afterwards whether the sensors followed or the operator cancelled. A
// silent rescan and a table rebuild close the change.
void InertialSettingsDlg::change_transceiver_channel(const QString &transceiverId, int channel)
{
    set_busy_cursor(true);
    QStringList failed;
    for (const QString &sensor : sensors_of_transceiver(transceiverId)) {
        bool didFail = false;
        // The messages of the first pass name the sensor by its id.
        if (moveSensorChannel(sensor, channel, sensor, &didFail) && didFail)
            failed.append(sensor);
    }
    while (!failed.isEmpty()) {
        QString text = tr("There are several sensors not available:\n");
        for (const QString &sensor : qAsConst(failed)) {
            const QStringList words = GyroText::idWords(sensor);
            // Names the sensor by its serial when the id splits into three words, otherwise by the
            // whole id.
            text += tr("\nSensor: ") + (words.size() == 3 ? words.at(2) : sensor);
            QString body;
            if (!getText(QStringLiteral("inertial body_of_sensor ") + sensor, &body))
                body = QStringLiteral("none");
            if (body != QLatin1String("none")) {
                text += tr("of body: ") + body;
                QString desc;
                // The description is added only for a valid body reference whose description is
                // longer than two characters.
                if (is_valid_body_reference(body) && getText(QStringLiteral("body desc ") + body, &desc)
                    && desc.size() > 2)
                    text += QStringLiteral(", ") + desc;
            }
        }
        text += QStringLiteral("\n\n") + tr("Press Retry if you want to try again to change the channel of the sensors.");
        // Any answer other than Retry, closing the box included, ends the retries.
        if (QMessageBox::warning(this, tr("Changing Sensor Channel failed"), text, QMessageBox::Retry | QMessageBox::Cancel)
            != QMessageBox::Retry)
            break;
        QStringList still;
        bool anyFailed = false;
        for (int i = 0; i < failed.size(); ++i) {
            bool didFail = false;
            if (!moveSensorChannel(failed.at(i), channel, QString::number(i), &didFail)) {
                still.append(failed.at(i));   // its mode could not be read: kept, not counted
                continue;
            }
            if (didFail) {
                still.append(failed.at(i));
                anyFailed = true;
            }
        }
        failed = still;
        if (!anyFailed)
            break;
    }
    // The read-back below only checks that the channel can be read; it is not compared with the
    // requested one.
    if (!setValue(QStringLiteral("inertial transceiver_radio_channel %1 %2").arg(transceiverId).arg(channel)))
        report(tr("Error: Unable to set radio channel of dongle %1").arg(transceiverId));
    int now = 0;
    if (!getNumber(QStringLiteral("inertial transceiver_radio_channel ") + transceiverId, &now))
        report(tr("Error: Unable to get radio channel of dongle %1").arg(transceiverId));
    silentScan = true;
    update_scan_status();
    update_table();
    set_busy_cursor(false);
}

// The id words are stored as a list on the device-id item under UserRole+1, and fewer than three
// words means nothing to delete. The body comes from the Name item's UserRole. Confirmation
// defaults to No. A linked sensor is unlinked first, and any unlink failure aborts the delete. A
// "milvor2 ok" reply rebuilds the table and the mode combo.
void InertialSettingsDlg::delete_sensor(int row)
{
    const QTableWidgetItem *first = ui.tableWidget->item(row, ColumnDeviceId);
    const QStringList words = first ? first->data(Qt::UserRole + 1).toStringList() : QStringList();
    if (words.size() <= 2)
        return;
    const QTableWidgetItem *name = ui.tableWidget->item(row, ColumnName);
    const QString body = name ? name->data(Qt::UserRole).toString() : QStringLiteral("none");
    QMessageBox question(QMessageBox::Warning, tr("Warning"), tr("Delete sensor %1?").arg(words.at(2)),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    int b = 0;
    // A failed read counts as 0 bodies.
    if (getCount(ioManager, &b, CountLimit::Numbered, "standard number_of_bodies") != 0) {
        report(tr("Error: Unable to get number of bodies"));
        b = 0;
    }
    if (!body.isEmpty() && body != QLatin1String("none")) {
        const int m = GyroText::referencedBodyNumber(body);
        // When the sensor's body number lies above the current body count, the count is raised to
        // cover it, the link is cleared, and the count is set back. Example: with b=2 and a body
        // numbered 4, the count goes to 4, the link is cleared, and the count returns to 2.
        if (m > b) {
            if (!setValue(QStringLiteral("standard number_of_bodies %1").arg(m))) {
                report(tr("Could not set standard number of bodies "));
                return;
            }
            if (!setValue(QStringLiteral("body inertial_sensor %1 none").arg(body))) {
                report(tr("Could not set body of sensor: ") + body);
                // The bodies raised for this step go again.
                if (!setValue(QStringLiteral("standard number_of_bodies %1").arg(b)))
                    report(tr("Could not set standard number of bodies "));
                return;
            }
            if (!setValue(QStringLiteral("standard number_of_bodies %1").arg(b))) {
                report(tr("Could not set standard number of bodies "));
                return;
            }
        } else if (!setValue(QStringLiteral("body inertial_sensor %1 none").arg(body))) {
            report(tr("Could not set body of sensor: ") + body);
            return;
        }
    }
    char reply[IOManager::TextSize] = {0};
    const QByteArray command = QStringLiteral("milvor2 inertial delete_sensor %1 %2 %3")
                                   .arg(words.at(0), words.at(1), words.at(2))
                                   .toLatin1();
    if (!ioManager || ioManager->sendCommand(reply, "%s", command.constData()) != 0) {
        report(tr("Could not delete sensor ") + words.at(2));
        return;
    }
    reply[IOManager::TextSize - 1] = '\0';
    if (qstrcmp(reply, "milvor2 ok") == 0) {
        update_table();
        fill_wakeup_mode_combo();
    }
}

// Toggles by warmupTimer.isActive(), not by asking the controller. Starting stops presence
// polling, reads temperature and battery once, starts the 2 s warmup polling, and disables the
// editing controls. Stopping re-enables them, and the scan button only when transceivers were
// found.
void InertialSettingsDlg::on_pushButton_warmup_clicked()
{
    if (!warmupTimer.isActive()) {
        prepareLongCommand();
        if (!setValue(QStringLiteral("inertial warmup yes"))) {
            report(tr("Could not start warmup of sensors"));
            return;
        }
        presenceTimer.stop();
        set_temperature_and_battery_of_all_sensor();
        warmupTimer.start();
        ui.pushButton_warmup->setText(tr("Warmup stop"));
        for (QWidget *w : std::initializer_list<QWidget *>{ui.tableWidget, ui.pushButton_addSensor,
                                                            ui.pushButton_scanAvailableChannels,
                                                            ui.doubleSpinBox_frequency, ui.comboBox_mode})
            w->setEnabled(false);
        return;
    }
    prepareLongCommand();
    if (!setValue(QStringLiteral("inertial warmup no"))) {
        report(tr("Could not stop warmup of sensors"));
        return;
    }
    warmupTimer.stop();
    ui.pushButton_warmup->setText(tr("Warmup start"));
    for (QWidget *w : std::initializer_list<QWidget *>{ui.tableWidget, ui.pushButton_addSensor,
                                                        ui.doubleSpinBox_frequency, ui.comboBox_mode})
        w->setEnabled(true);
    ui.pushButton_scanAvailableChannels->setEnabled(transceiversPresent);
}

// processEvents lets the cursor change show before the blocking controller calls that follow. It
// also runs any pending events at that point, timer slots and user input included.
void InertialSettingsDlg::set_busy_cursor(bool busy)
{
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    QApplication::processEvents();
}
