/*
 * Moves the dialog's option boxes to and from the controller through getString queries and
 * setParameter commands, and reports every failure through report. Each apply function first asks
 * for the controller's current state and sends nothing when the box already matches. The MultiUser
 * functions also give up without a report when the feature is not available. The read functions
 * fill the boxes; readHeadTargetBox depends on the MultiUser box that readMultiUserBox has already
 * filled.
 */
#include "hovriksettingsdlg.h"

#include "liveoutput.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "ui_hovriksettingsdlg.h"

#include <QSignalBlocker>

#include <cstring>

// The four option boxes: 6DOF filter and old output format (written on OK),
// MultiUser and its head targets (written at once by operator changes).

void HovrikSettingsDlg::readFilter()
{
    char reply[IOManager::TextSize];
    // If the read fails, the box keeps its state.
    if (connection->getString(reply, "hovrik filter") != 0) {
        report(tr("Error: Unable to get info about 6DOF filter"));
        return;
    }
    ui->checkBox_6dofFilter->setChecked(LiveOutput::replyIs(reply, "yes"));
}

void HovrikSettingsDlg::applyFilter()
{
    // A failed read is reported but does not stop the write below. The initialiser keeps the
    // comparison from reading an uninitialised buffer.
    char reply[IOManager::TextSize] = "";
    if (connection->getString(reply, "hovrik filter") != 0)
        report(tr("Error: Unable to get info about 6DOF filter"));
    const bool on = ui->checkBox_6dofFilter->isChecked();
    if (on == LiveOutput::replyIs(reply, "yes"))
        return;
    if (on) {
        if (connection->setParameter("hovrik filter yes") != 0)
            report(tr("Error: Unable to set 6DOF filter"));
    } else if (connection->setParameter("hovrik filter no") != 0) {
        report(tr("Error: Unable to reset 6DOF filter"));
    }
}

void HovrikSettingsDlg::ensureOutputActive(const char *format)
{
    // Any messages from the activation go to the dialog's own report.
    LiveOutput::activateOnMonitor(connection, format, [this](const QString &text) { report(text); });
}

void HovrikSettingsDlg::readOldOutputFormat()
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik output_6df") != 0) {
        report(tr("Error: Unable to get info about old Hovrik output format"));
        return;
    }
    const bool old = LiveOutput::replyIs(reply, "yes");
    ui->checkBox_oldOutputFormat->setChecked(old);
    // The live output is activated in the format the controller reports, matching the box.
    ensureOutputActive(old ? "6df" : "6df2");
}

void HovrikSettingsDlg::applyOldOutputFormat()
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik output_6df") != 0) {
        report(tr("Error: Unable to get info about old Hovrik output format"));
        return;
    }
    const bool old = ui->checkBox_oldOutputFormat->isChecked();
    if (old == LiveOutput::replyIs(reply, "yes"))
        return;
    if (old) {
        if (connection->setParameter("hovrik output_6df yes") != 0)
            report(tr("Error: Unable to activate old Hovrik output format"));
        // The output format is switched even when setting the parameter failed.
        ensureOutputActive("6df");
    } else {
        if (connection->setParameter("hovrik output_6df no") != 0)
            report(tr("Error: Unable to deactivate old Hovrik output format"));
        ensureOutputActive("6df2");
    }
    // The other dialog is told only after a real change, because equal states returned earlier.
    connection->sendMessage(BusTarget::NetworkDialog, BusSender::Milvor2, BusType::Ordinary, BusText::OutputTypesChanged);
}

void HovrikSettingsDlg::applyMultiUser(bool on)
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik multiuser_available") != 0) {
        report(tr("Error: Unable to get info whether multiuser Hovrik is available"));
        return;
    }
    // When MultiUser is not available, nothing is written and nothing is reported.
    if (!LiveOutput::replyIs(reply, "yes"))
        return;
    if (connection->getString(reply, "hovrik multiuser") != 0) {
        report(tr("Error: Unable to get info whether multiuser Hovrik is activated"));
        return;
    }
    if (LiveOutput::replyIs(reply, "yes") == on)
        return;
    if (on) {
        if (connection->setParameter("hovrik multiuser yes") != 0)
            report(tr("Error: Unable to activate multiuser Hovrik"));
    } else if (connection->setParameter("hovrik multiuser no") != 0) {
        report(tr("Error: Unable to deactivate multiuser Hovrik"));
    }
}

void HovrikSettingsDlg::applyMultiUserHead(bool on)
{
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik multiuser_available") != 0) {
        report(tr("Error: Unable to get info whether multiuser Hovrik is available"));
        return;
    }
    // Only an explicit "no" stops here, unlike applyMultiUser, which needs "yes" to go on.
    if (LiveOutput::replyIs(reply, "no"))
        return;
    // Before protocol 0.13 head-target availability is not asked and counts as available, the same
    // as in isHeadTargetAvailable.
    if (protocolAtLeast(0, 13)) {
        if (connection->getString(reply, "hovrik multiuser_with_head_available") != 0) {
            report(tr("Error: Unable to get info multiuser Hovrik with head available"));
            return;
        }
        if (LiveOutput::replyIs(reply, "no"))
            return;
    }
    if (connection->getString(reply, "hovrik multiuser_with_head") != 0) {
        report(tr("Error: Unable to get info whether multiuser Hovrik with head is activated"));
        return;
    }
    if (LiveOutput::replyIs(reply, "yes") == on)
        return;
    if (on) {
        if (connection->setParameter("hovrik multiuser_with_head yes") != 0)
            report(tr("Error: Unable to activate multiuser Hovrik with head"));
    } else if (connection->setParameter("hovrik multiuser_with_head no") != 0) {
        report(tr("Error: Unable to deactivate multiuser Hovrik with head"));
    }
}

bool HovrikSettingsDlg::isHeadTargetAvailable()
{
    if (!protocolAtLeast(0, 13))
        return true;
    char reply[IOManager::TextSize];
    if (connection->getString(reply, "hovrik multiuser_with_head_available") != 0) {
        report(tr("Error: Unable to get info whether multiuser Hovrik with head is available"));
        // A failed query counts as not available.
        return false;
    }
    return !LiveOutput::replyIs(reply, "no");
}

// Filled with the change handlers blocked: only the operator's changes
// write to the controller. The box is usable while the function is
// available and the configuration unlocked; a failed read leaves it
// unchecked.
void HovrikSettingsDlg::readMultiUserBox()
{
    const QSignalBlocker block(ui->checkBox_activateMuf);
    char reply[IOManager::TextSize];
    bool available = false, on = false;
    if (connection->getString(reply, "hovrik multiuser_available") != 0)
        report(tr("Error: Unable to get info whether multiuser Hovrik is available"));
    else
        available = LiveOutput::replyIs(reply, "yes");
    if (available) {
        if (connection->getString(reply, "hovrik multiuser") != 0)
            report(tr("Error: Unable to get info whether multiuser Hovrik is activated"));
        else
            on = LiveOutput::replyIs(reply, "yes");
    }
    ui->checkBox_activateMuf->setChecked(on);
    ui->checkBox_activateMuf->setEnabled(available && !locked);
}

// Head targets are usable only while MultiUser is checked, head targets are
// available and the configuration is unlocked.
void HovrikSettingsDlg::readHeadTargetBox()
{
    const QSignalBlocker block(ui->checkBox_useHeadTarget);
    bool usable = false, on = false;
    // Uses the MultiUser box as it is now, so readMultiUserBox must run first.
    if (ui->checkBox_activateMuf->isChecked() && isHeadTargetAvailable()) {
        usable = !locked;
        char reply[IOManager::TextSize];
        if (connection->getString(reply, "hovrik multiuser_with_head") != 0)
            report(tr("Error: Unable to get info whether multiuser Hovrik with head is activated"));
        else
            on = LiveOutput::replyIs(reply, "yes");
    }
    ui->checkBox_useHeadTarget->setChecked(on);
    ui->checkBox_useHeadTarget->setEnabled(usable);
}

void HovrikSettingsDlg::on_checkBox_activateMuf_stateChanged(int state)
{
    if (state == Qt::Checked) {
        applyMultiUser(true);
        ui->checkBox_useHeadTarget->setEnabled(isHeadTargetAvailable() && !locked);
    } else {
        applyMultiUser(false);
        ui->checkBox_useHeadTarget->setEnabled(false);
    }
    // This call is not blocked. If the head box was checked, its handler runs, writes head targets
    // off and reads the maximum device count again.
    ui->checkBox_useHeadTarget->setChecked(false);
}

void HovrikSettingsDlg::on_checkBox_useHeadTarget_stateChanged(int state)
{
    applyMultiUserHead(state == Qt::Checked);
    // The maximum device count is read again after each head-target write.
    readMaxNumberOfDevices();
}

// Left empty: this box takes effect only through applyOldOutputFormat.
void HovrikSettingsDlg::on_checkBox_oldOutputFormat_stateChanged(int)
{
}

// Left empty: this box takes effect only through applyFilter.
void HovrikSettingsDlg::on_checkBox_6dofFilter_stateChanged(int)
{
}
