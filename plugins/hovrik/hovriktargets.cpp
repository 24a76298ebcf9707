/*
 * Reads, shows and writes the per-body target parameters (sync groups and flash intensity) of the
 * bodies listed in the dialog. readTargetParameters fills each record from the connection and
 * narrows the one spin box that all bodies share. The slider position comes from flashTable and
 * sets sliderValid, which decides whether the flash values shown come from the table or from each
 * record. The value-changed handlers act only once loaded is set. writeTargets sends only what
 * targetWrites selects, and only when the device reports a different value.
 */
#include "hovriksettingsdlg.h"

#include "backendversions.h"
#include "flashintensitytable.h"
#include "iomanager.h"
#include "ui_hovriksettingsdlg.h"

#include <cstring>

// The sync groups and the flash intensity of bodies whose devices have
// active targets: one spin box and one slider for all of them.

void HovrikSettingsDlg::readTargetParameters(HovrikAssignment &record)
{
    // Devices below protocol 1.3 have no target commands, and the record keeps whatever it held.
    if (!protocolAtLeast(1, 3))
        return;
    // Bodies are numbered from 1 and sent with two digits, so index 4 becomes "b05".
    const int body = record.index + 1;
    char reply[IOManager::TextSize];
    // A failed query counts as no target parameter, so the record's fields become -1 below.
    bool has = false;
    if (connection->getString(reply, "hovrik has_target_parameter b%2.2d", body) != 0)
        report(tr("Error: Unable to get info whether Hovrik has target parameter from hovrik F%1").arg(body));
    else
        has = std::strcmp(reply, "yes") == 0;
    record.hasTargetParameter = has;
    if (!has) {
        // -1 in all four fields marks a body without target parameters.
        record.maxSyncGroups = record.syncGroups = record.maxFlashIntensity = record.flashIntensity = -1;
    } else {
        // Each failed read reports its own message and yields -1, so the other three reads still
        // run.
        const auto read = [this, body](const char *format, const QString &failure) {
            int value = -1;
            if (connection->getInt(&value, format, body) != 0) {
                report(failure.arg(body));
                value = -1;
            }
            return value;
        };
        const int maxSync = read("hovrik target_max_sync_groups b%2.2d",
                                 tr("Error: Unable to get maximum sync groups from Hovrik %1"));
        const int sync = read("hovrik target_sync_groups b%2.2d", tr("Error: Unable to get sync groups from Hovrik %1"));
        const int maxFlash = read("hovrik target_max_flash_intensity b%2.2d",
                                  tr("Error: Unable to get maximum flash intensity from Hovrik %1"));
        const int flash = read("hovrik target_flash_intensity b%2.2d",
                               tr("Error: Unable to get flash intensity from Hovrik %1"));
        // The spin box serves every body: its maximum is the smallest one.
        if (maxSync < ui->spinBox_syncGroups->maximum())
            ui->spinBox_syncGroups->setMaximum(maxSync);
        // This runs after the maximum is narrowed, so a value above this body's maximum is clamped
        // by the spin box.
        ui->spinBox_syncGroups->setValue(sync);
        record.maxSyncGroups = maxSync;
        // Stored values never exceed the maximum the device reported: a maximum of 4 with a
        // reported 6 stores 4.
        record.syncGroups = qMin(maxSync, sync);
        record.maxFlashIntensity = maxFlash;
        record.flashIntensity = qMin(maxFlash, flash);
        if (ui->spinBox_syncGroups->maximum() > maxSync)
            ui->spinBox_syncGroups->setMaximum(maxSync);
    }
    // A slider at 0 counts as not yet positioned. The table is asked for a position common to the
    // bodies read so far, and sliderValid records whether one was found.
    if (ui->horizontalSlider_flashintensity->value() == 0) {
        int position = 0;
        sliderValid = flashTable->findCommonPosition(numberRead, &position);
        ui->horizontalSlider_flashintensity->setValue(position);
    }
}

void HovrikSettingsDlg::readAllTargetParameters()
{
    // The loop is bounded by both the count set in the dialog and the records present, so a larger
    // count never indexes past the records.
    for (int i = 0; i < ui->spinBox_numHovriks->value() && i < records.size(); ++i)
        readTargetParameters(records[i]);
}

void HovrikSettingsDlg::updateSliderFromTable()
{
    int position = 0;
    // Unlike the read path, this asks the table for a position common to the count in the spin
    // box.
    sliderValid = flashTable->findCommonPosition(ui->spinBox_numHovriks->value(), &position);
    ui->horizontalSlider_flashintensity->setValue(position);
}

void HovrikSettingsDlg::updateTargetControls()
{
    bool any = false;
    for (int i = 0; i < ui->spinBox_numHovriks->value() && i < records.size(); ++i)
        any = any || records.at(i).hasTargetParameter;
    // The five controls serve all bodies, so one body with target parameters enables them all
    // unless the dialog is locked.
    const bool enabled = any && !locked;
    for (QWidget *w : {static_cast<QWidget *>(ui->label_syncGroups), static_cast<QWidget *>(ui->spinBox_syncGroups),
                       static_cast<QWidget *>(ui->label_flashIntensity),
                       static_cast<QWidget *>(ui->horizontalSlider_flashintensity),
                       static_cast<QWidget *>(ui->label_flashIntensity_max)})
        w->setEnabled(enabled);
}

QString HovrikSettingsDlg::syncGroupsText(const HovrikAssignment &record) const
{
    // Every body with target parameters shows the same spin box value, and the others show an
    // empty cell.
    return record.hasTargetParameter ? QString::number(ui->spinBox_syncGroups->value()) : QString();
}

QString HovrikSettingsDlg::flashIntensityText(const HovrikAssignment &record) const
{
    if (!record.hasTargetParameter)
        return QString();
    // While sliderValid holds, the table gives this body's intensity at the slider position.
    // Otherwise the value read from the device is shown.
    const int value = sliderValid ? flashTable->intensityAt(record.index, ui->horizontalSlider_flashintensity->value())
                                  : record.flashIntensity;
    return QString::number(value);
}

void HovrikSettingsDlg::writeTargets(const HovrikAssignment &record, int syncGroups, int flashIntensity)
{
    // targetWrites decides for each field whether a write is needed.
    const TargetWrites writes = targetWrites(record, syncGroups, flashIntensity);
    if (writes.syncGroups)
        setSyncGroups(record.index + 1, syncGroups);
    if (writes.flashIntensity)
        setFlashIntensity(record.index + 1, flashIntensity);
}

void HovrikSettingsDlg::setSyncGroups(int body, int value)
{
    int current = 0;
    // A failed read counts as 0, so the write still goes out unless 0 was requested.
    if (connection->getInt(&current, "hovrik target_sync_groups b%2.2d", body) != 0) {
        report(tr("Error: Unable to get sync group from Hovrik %1").arg(body));
        current = 0;
    }
    // The set command is skipped when the device already holds the value.
    if (current == value)
        return;
    if (connection->setParameter("hovrik target_sync_groups b%2.2d %d", body, value) != 0)
        report(tr("Error: Unable to set sync groups of Hovrik %1").arg(body));
}

void HovrikSettingsDlg::setFlashIntensity(int body, int value)
{
    int current = 0;
    // This follows the same read, compare and write order as setSyncGroups.
    if (connection->getInt(&current, "hovrik target_flash_intensity b%2.2d", body) != 0) {
        report(tr("Error: Unable to get flash intensity from Hovrik %1").arg(body));
        current = 0;
    }
    if (current == value)
        return;
    if (connection->setParameter("hovrik target_flash_intensity b%2.2d %d", body, value) != 0)
        report(tr("Error: Unable to set flash intensity of Hovrik %1").arg(body));
}

void HovrikSettingsDlg::on_horizontalSlider_flashintensity_sliderPressed()
{
    // Touching the slider makes the table the source of the flash intensities shown from then on.
    sliderValid = true;
}

void HovrikSettingsDlg::on_horizontalSlider_flashintensity_valueChanged(int)
{
    // Changes made while the dialog is still being filled are ignored.
    if (!loaded)
        return;
    // The table is refilled only when its flash cells follow the slider.
    if (sliderValid)
        fillAssignedTable();
    updateSelectEnabled();
    updateDeselectEnabled();
}

void HovrikSettingsDlg::on_spinBox_syncGroups_valueChanged(int)
{
    if (!loaded)
        return;
    // Every sync-group change shows in the table at once, since syncGroupsText reads the spin box.
    fillAssignedTable();
    updateSelectEnabled();
    updateDeselectEnabled();
}
