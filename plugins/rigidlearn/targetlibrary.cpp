/*
 * Drives the target library page: a table with one row per library target, filtered by group and
 * kept current by polling the controller on two timers. While the page is shown, the status timer
 * reruns updateTrackedAndAcceptStatus, which marks tracked targets and opens the accept boxes of
 * new ones. Calibrate stops that timer and starts the measurement timer, which follows the
 * identification run until its step ends and then hands polling back. Item flags carry state: an
 * enabled Calibrated item means calibrated, and an enabled accept item means the operator may
 * accept that target.
 */
#include "targetlibrary.h"

#include "controllercount.h"
#include "ui_targetlibrary.h"

#include "backendversions.h"
#include "bodycalibrationdlg.h"
#include "controllertext.h"
#include "iomanager.h"
#include "rigidlearnresources.h"
#include "rigidlearntexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPalette>
#include <QTableWidgetItem>

using ControllerText::getText;

namespace {

// MeasurementIntervalMs paces doMeasurement during an identification; StatusIntervalMs paces
// updateTrackedAndAcceptStatus while the page is shown.
const int MeasurementIntervalMs = 600;
const int StatusIntervalMs = 603;

// Flags of an accept box the operator may tick; the rest of the page tests the enabled flag to
// tell whether a row is selectable.
Qt::ItemFlags checkableFlags()
{
    return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

}

TargetLibrary::TargetLibrary(IOManager *io, BodyCalibrationDlg *parent, BackendVersions *versions)
    : QWidget(parent), ui(new Ui::TargetLibraryClass), m_io(io), m_parentDialog(parent), m_versions(versions)
{
    // Registers the resources before the icons below load ":/images/..." from them.
    initRigidlearnResources();
    ui->setupUi(this);
    m_greenIcon = QIcon(QStringLiteral(":/images/green.png"));
    m_redIcon = QIcon(QStringLiteral(":/images/red.png"));
    m_measurementTimer.setInterval(MeasurementIntervalMs);
    m_statusTimer.setInterval(StatusIntervalMs);
    // Below protocol 1.11 construction stops here: no table, no groups and no timer connections,
    // so when showEvent starts the status timer its timeouts reach no slot.
    if (!atLeast(1, 11)) {
        setTargetLibraryEnabled(false);
        return;
    }
    setTargetLibraryEnabled(true);
    ui->progressBar->setValue(0);
    ui->label_targets->setText(QStringLiteral("found new targets: 0 in current group, 0 total, 0 accepted"));
    ui->pushButton_cancel->setEnabled(false);
    // Order matters: readTargets needs the body types, and buildTable needs targets and groups
    // before fillGroupList's first item changes the combo index, whose handler shows that group's
    // rows.
    m_bodyTypes = readBodyTypes(m_io);
    m_targets = readTargets(m_io, m_bodyTypes);
    m_groups = readGroups(m_io);
    buildTable();
    fillGroupList();
    connect(&m_measurementTimer, &QTimer::timeout, this, &TargetLibrary::doMeasurement);
    connect(&m_statusTimer, &QTimer::timeout, this, &TargetLibrary::updateTrackedAndAcceptStatus);
}

TargetLibrary::~TargetLibrary()
{
    delete ui;
}

bool TargetLibrary::atLeast(int major, int minor) const
{
    // A null versions record counts as below every version, so every versioned feature is off.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void TargetLibrary::report(const QString &text)
{
    reportEvent(m_io, text);
}

int TargetLibrary::targetIndex(const QString &id) const
{
    // Linear search by id; -1 when the id is not in the target list, and callers then treat the
    // row as having no target data.
    for (int i = 0; i < m_targets.size(); ++i) {
        if (m_targets.at(i).id == id)
            return i;
    }
    return -1;
}

int TargetLibrary::currentGroup() const
{
    // The group index is the one stored as item data, not the combo position; -1 when nothing is
    // selected.
    return ui->comboBox_group->currentIndex() < 0 ? -1 : ui->comboBox_group->currentData().toInt();
}

bool TargetLibrary::isFoundTargetsGroup(int index) const
{
    // The last group is the one of found targets, whose rows are chosen by tracked state instead
    // of by a member list. An empty group list has no such group, since index must be at least 0.
    return index >= 0 && index == m_groups.size() - 1;
}

void TargetLibrary::setTargetLibraryEnabled(bool enable)
{
    // Enabling is refused below 1.11, and the info label shows exactly in that case, whatever
    // enable says.
    if (!atLeast(1, 11))
        enable = false;
    for (QWidget *w : {static_cast<QWidget *>(ui->label_filter), static_cast<QWidget *>(ui->comboBox_group),
                       static_cast<QWidget *>(ui->checkBox_selectAll), static_cast<QWidget *>(ui->tableWidget),
                       static_cast<QWidget *>(ui->label_targets), static_cast<QWidget *>(ui->progressBar)})
        w->setEnabled(enable);
    // setCalibrateEnabled adds its own conditions, so Calibrate can stay off even when enable is
    // true.
    setCalibrateEnabled(enable);
    ui->pushButton_cancel->setEnabled(enable);
    ui->pushButton_apply->setEnabled(enable);
    ui->label_info->setVisible(!atLeast(1, 11));
}

void TargetLibrary::refreshStatus()
{
    if (!atLeast(1, 11))
        return;
    // Every row is hidden, and its accept box locked and unticked, before the reread.
    // update_content_table then shows the current group again, and the next status pass reopens
    // the boxes of new targets.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        ui->tableWidget->setRowHidden(row, true);
        if (QTableWidgetItem *accept = ui->tableWidget->item(row, ColumnAccept)) {
            accept->setFlags(Qt::NoItemFlags);
            accept->setCheckState(Qt::Unchecked);
        }
    }
    m_io->prepareNextCommand(false, 5000, false);
    if (atLeast(1, 12)) {
        char reply[IOManager::TextSize] = {0};
        // check_custom_calibration is sent only from 1.12, and its reply is not inspected.
        m_io->sendCommand(reply, "milvor2 targetlib check_custom_calibration");
    }
    m_bodyTypes = readBodyTypes(m_io);
    update_content_table(currentGroup());
    updateStatusCalibrated();
    ui->checkBox_selectAll->setChecked(false);
    ui->pushButton_cancel->setEnabled(false);
    setCalibrateEnabled(true);
}

void TargetLibrary::setCalibrateEnabled(bool enable)
{
    // The lock and version are checked first, so the controller is asked about availability only
    // when that can matter; a failed read counts as not available.
    bool possible = !m_configLocked && atLeast(1, 11);
    if (possible) {
        QString available;
        possible = getText(m_io, QStringLiteral("cal available targetlib"), &available) && available == QLatin1String("yes");
    }
    ui->pushButton_calibrate->setEnabled(possible && enable);
}

void TargetLibrary::updateApplyEnabled(bool enable)
{
    bool anyChecked = false;
    // Stops at the first ticked box; Apply also stays off while an identification's measurement
    // timer runs.
    for (int row = 0; row < ui->tableWidget->rowCount() && !anyChecked; ++row) {
        QTableWidgetItem *accept = ui->tableWidget->item(row, ColumnAccept);
        anyChecked = accept && accept->checkState() == Qt::Checked;
    }
    ui->pushButton_apply->setEnabled(enable && !m_measurementTimer.isActive() && anyChecked);
}

void TargetLibrary::buildTable()
{
    QTableWidget *table = ui->tableWidget;
    // clear() also removes the header labels, so they are set again below.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Short Name"), QStringLiteral("Name"),
                                      QStringLiteral("Tracked"), QStringLiteral("Calibrated"), QStringLiteral("Accept")});
    // The id column stays hidden but holds the key every other method uses to look up rows; the
    // hidden tracked column still gets its icon from the status poll.
    table->setColumnHidden(ColumnId, true);
    table->setColumnHidden(ColumnTracked, true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(ColumnName, QHeaderView::Stretch);
    for (int c : {int(ColumnShortName), int(ColumnTracked), int(ColumnCalibrated), int(ColumnAccept)})
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }")
                             .arg(QApplication::palette().color(QPalette::Active, QPalette::Base).name()));

    // One row per target id of the groups, in tableTargetIds' order. Every row starts hidden until
    // update_content_table shows a group.
    const QStringList ids = tableTargetIds(m_groups);
    table->setRowCount(ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        const QString &id = ids.at(row);
        const int t = targetIndex(id);
        const LibraryTarget *target = t < 0 ? nullptr : &m_targets.at(t);
        table->setRowHidden(row, true);
        table->setItem(row, ColumnId, new QTableWidgetItem(id));
        table->setItem(row, ColumnShortName, new QTableWidgetItem(target ? target->shortName : QString()));
        // Aliases are fetched per row; when there are any, " ..." marks the name and the tooltip
        // holds them.
        const QString aliases = aliasText(m_io, id);
        auto *name = new QTableWidgetItem((target ? target->name : QString())
                                          + (aliases.isEmpty() ? QString() : QStringLiteral(" ...")));
        name->setToolTip(aliases);
        table->setItem(row, ColumnName, name);
        table->setItem(row, ColumnTracked, new QTableWidgetItem(m_redIcon, QString()));
        const bool calibrated = target && target->calibrated;
        auto *calibratedItem = new QTableWidgetItem(calibrated ? m_greenIcon : m_redIcon,
                                                    calibrated ? QStringLiteral("yes") : QStringLiteral("no"));
        // Other methods count this item's enabled flag as calibrated, not its text.
        calibratedItem->setFlags(calibrated ? Qt::ItemIsEnabled : Qt::NoItemFlags);
        table->setItem(row, ColumnCalibrated, calibratedItem);
        auto *accept = new QTableWidgetItem();
        accept->setFlags(Qt::NoItemFlags);
        accept->setCheckState(Qt::Unchecked);
        // Only a tracked, uncalibrated target starts with a tickable box; ids without target data
        // stay locked.
        if (target && target->tracked && !target->calibrated)
            accept->setFlags(checkableFlags());
        table->setItem(row, ColumnAccept, accept);
    }
}

void TargetLibrary::fillGroupList()
{
    ui->comboBox_group->clear();
    // Each entry is a display text with the group index as item data, which currentGroup reads
    // back.
    for (const auto &entry : groupListEntries(m_groups))
        ui->comboBox_group->addItem(entry.first, entry.second);
}

void TargetLibrary::on_comboBox_group_currentIndexChanged(int index)
{
    // -1 arrives while the combo is being cleared and changes nothing.
    if (index >= 0)
        update_content_table(ui->comboBox_group->itemData(index).toInt());
}

void TargetLibrary::update_content_table(int index)
{
    QTableWidget *table = ui->tableWidget;
    // Every row is hidden first, so an out-of-range index leaves the table blank.
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHidden(row, true);
    if (index < 0 || index >= m_groups.size())
        return;
    // In the found targets group, the rows of tracked targets show whatever their group; the loop
    // stops at the first row that has no id item.
    if (isFoundTargetsGroup(index)) {
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *id = table->item(row, ColumnId);
            if (!id)
                break;
            const int t = targetIndex(id->text());
            if (t >= 0 && m_targets.at(t).tracked)
                table->setRowHidden(row, false);
        }
        return;
    }
    // Otherwise each member shows the first row with its id; members without a row are skipped.
    for (const QString &member : m_groups.at(index).members) {
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *id = table->item(row, ColumnId);
            if (id && id->text() == member) {
                table->setRowHidden(row, false);
                break;
            }
        }
    }
}

// Takes a status answer "<type> <number> ...". For a known body type, the name becomes "<body
// description> (<name>)". The target flag and the green icon are set first, so a failed
// description read returns false with the icon already green while the flags and text stay as they
// were.
bool TargetLibrary::showCalibrated(int row, int target, const QString &answer, const QString &text, QString *name)
{
    QTableWidgetItem *calibrated = ui->tableWidget->item(row, ColumnCalibrated);
    if (target >= 0)
        m_targets[target].calibrated = true;
    calibrated->setIcon(m_greenIcon);
    const QString type = answer.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (m_bodyTypes.contains(type)) {
        QString desc;
        const QString number = answer.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
        if (!getText(m_io, QStringLiteral("body desc %1 %2").arg(type, number), &desc))
            return false; // the rest of the row stays
        *name = RigidlearnText::calibratedTargetName(desc, *name);
    }
    calibrated->setFlags(Qt::ItemIsEnabled);
    calibrated->setText(text);
    return true;
}

void TargetLibrary::updateStatusCalibrated()
{
    QTableWidget *table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *idItem = table->item(row, ColumnId);
        QTableWidgetItem *calibrated = table->item(row, ColumnCalibrated);
        QTableWidgetItem *nameItem = table->item(row, ColumnName);
        if (!idItem || !calibrated || !nameItem)
            continue;
        const QString id = idItem->text();
        const int target = targetIndex(id);
        QString answer;
        // A row whose name cannot be read keeps its previous name and calibrated cell.
        if (!getText(m_io, QStringLiteral("targetlib target_name ") + id, &answer))
            continue;
        QString name = RigidlearnText::targetLongName(answer);
        // A failed read counts as "none": never a state of an earlier read.
        QString custom = QStringLiteral("none");
        // The custom status is read only from 1.12 and wins over the library status; its cell then
        // reads "custom" instead of "yes".
        if (atLeast(1, 12) && !getText(m_io, QStringLiteral("targetlib target_status_calibrated_custom ") + id, &custom))
            custom = QStringLiteral("none");
        if (custom != QLatin1String("none")) {
            if (!showCalibrated(row, target, custom, QStringLiteral("custom"), &name))
                continue;
        } else {
            QString library;
            if (!getText(m_io, QStringLiteral("targetlib target_status_calibrated ") + id, &library))
                library = QStringLiteral("none");
            if (library != QLatin1String("none")) {
                if (!showCalibrated(row, target, library, QStringLiteral("yes"), &name))
                    continue;
            } else {
                // Neither status: the target flag and the cell's enabled flag are cleared, so the
                // row no longer counts as calibrated.
                if (target >= 0)
                    m_targets[target].calibrated = false;
                calibrated->setFlags(Qt::NoItemFlags);
                calibrated->setText(QStringLiteral("no"));
            }
        }
        // Reached only when the status was shown; a failed showCalibrated skips this row's name.
        nameItem->setText(name);
    }
}

void TargetLibrary::updateTrackedAndAcceptStatus()
{
    // A tick is skipped while the connection is busy; the next tick tries again.
    if (m_io->isBusy())
        return;
    // m_newTargetsTotal outlives this pass for the identification result box; the other counts are
    // local.
    m_newTargetsTotal = 0;
    int shownNew = 0;
    int accepted = 0;
    int calibratedCount = 0;
    const Qt::CheckState acceptAll = ui->checkBox_selectAll->checkState();
    QTableWidget *table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *idItem = table->item(row, ColumnId);
        if (!idItem)
            continue;
        const int target = targetIndex(idItem->text());
        QString answer;
        // Tracked only when the read succeeds and the answer begins with "ye"; a failed read
        // counts as untracked.
        const bool tracked = getText(m_io, QStringLiteral("targetlib target_status_tracked ") + idItem->text(), &answer)
            && answer.startsWith(QLatin1String("ye"));
        if (target >= 0)
            m_targets[target].tracked = tracked;
        // New means tracked and not calibrated; ids without target data count as new when tracked.
        const bool isNew = tracked && !(target >= 0 && m_targets.at(target).calibrated);
        table->item(row, ColumnTracked)->setIcon(tracked ? m_greenIcon : m_redIcon);
        table->item(row, ColumnShortName)->setBackground(tracked ? Qt::green : Qt::red);
        QTableWidgetItem *accept = table->item(row, ColumnAccept);
        if (isNew) {
            ++m_newTargetsTotal;
            if (!table->isRowHidden(row))
                ++shownNew;
            // An already selectable box keeps the operator's tick. A box that just became
            // selectable takes the select-all state, so select-all also covers targets found
            // later.
            if (accept->flags() & Qt::ItemIsEnabled) {
                if (accept->checkState() == Qt::Checked)
                    ++accepted;
            } else {
                accept->setCheckState(acceptAll);
                if (acceptAll == Qt::Checked)
                    ++accepted;
            }
            accept->setFlags(checkableFlags());
        } else {
            // A target that is no longer new loses its box's flags but keeps its check state, and
            // it is not counted as accepted.
            accept->setFlags(Qt::NoItemFlags);
        }
        if (table->item(row, ColumnCalibrated)->flags() & Qt::ItemIsEnabled)
            ++calibratedCount;
    }
    // In the found targets group the visible rows depend on the tracked state just read, so they
    // are recomputed; shownNew above used the visibility from before this pass.
    if (isFoundTargetsGroup(currentGroup()))
        update_content_table(currentGroup());
    ui->label_targets->setText(RigidlearnText::targetCountsLine(shownNew, m_newTargetsTotal, accepted, calibratedCount));
}

void TargetLibrary::on_checkBox_selectAll_stateChanged(int state)
{
    // False only while on_tableWidget_cellClicked unticks select-all itself, so that one click
    // does not reset every row.
    if (!m_selectAllArmed)
        return;
    QTableWidget *table = ui->tableWidget;
    if (state == Qt::Checked) {
        // Snapshot per row, taken only on checking: 0 locked, 1 selectable and unticked, 2
        // selectable and ticked.
        m_acceptSnapshot.clear();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *accept = table->item(row, ColumnAccept);
            if (!accept || !(accept->flags() & Qt::ItemIsEnabled))
                m_acceptSnapshot.append(0);
            else
                m_acceptSnapshot.append(accept->checkState() == Qt::Checked ? 2 : 1);
        }
        // Only selectable, unticked boxes are ticked; locked ones stay locked.
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *accept = table->item(row, ColumnAccept);
            if (accept && (accept->flags() & Qt::ItemIsEnabled) && accept->checkState() != Qt::Checked) {
                accept->setFlags(checkableFlags());
                accept->setCheckState(Qt::Checked);
            }
        }
    } else {
        // Unchecking unticks every box, hand ticks included, and restores selectability from the
        // snapshot. Rows locked at snapshot time, or beyond it, are locked again; the next status
        // pass reopens those that are new.
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem *accept = table->item(row, ColumnAccept);
            if (!accept)
                continue;
            accept->setCheckState(Qt::Unchecked);
            const int snapshot = row < m_acceptSnapshot.size() ? m_acceptSnapshot.at(row) : 0;
            accept->setFlags(snapshot == 1 || snapshot == 2 ? checkableFlags() : Qt::NoItemFlags);
        }
    }
    bool anyChecked = false;
    for (int row = 0; row < table->rowCount() && !anyChecked; ++row) {
        QTableWidgetItem *accept = table->item(row, ColumnAccept);
        anyChecked = accept && accept->checkState() == Qt::Checked;
    }
    // After unchecking every box is unticked, so Apply can turn on here only when checking.
    ui->pushButton_apply->setEnabled(state == Qt::Checked && !m_measurementTimer.isActive() && anyChecked);
}

void TargetLibrary::on_tableWidget_cellClicked(int row, int column)
{
    QTableWidgetItem *item = ui->tableWidget->item(row, column);
    if (column == ColumnAccept) {
        // Clicks on a locked accept box are ignored entirely.
        if (!item || !(item->flags() & Qt::ItemIsEnabled))
            return;
        // Unticks select-all without letting its handler reset the rows, so the operator's other
        // ticks stay.
        m_selectAllArmed = false;
        ui->checkBox_selectAll->setChecked(false);
        m_selectAllArmed = true;
    }
    updateApplyEnabled(true);
}

void TargetLibrary::on_pushButton_calibrate_clicked()
{
    QString available;
    // Availability is asked again at click time, because the button's state comes from an earlier
    // read.
    if (!getText(m_io, QStringLiteral("cal available targetlib"), &available) || available != QLatin1String("yes")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration type is not available"));
        return;
    }
    // Tracking is stopped before asking whether a calibration is active; "none" means no
    // calibration is active.
    m_parentDialog->try_stop_tracking();
    QString status;
    if (!getText(m_io, QStringLiteral("status active"), &status)) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        return;
    }
    if (status != QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration is already active."));
        return;
    }
    // The page and the parent's exit and tabs are locked, and both timers stop before the start
    // command; a failed start undoes each step and resumes the status poll and tracking.
    setCalibrateEnabled(false);
    ui->pushButton_cancel->setEnabled(true);
    m_parentDialog->set_pushButton_exit_enabled(false);
    m_parentDialog->set_only_tab_with_index_enabled(0, false);
    m_statusTimer.stop();
    m_measurementTimer.stop();
    if (!ControllerText::commandOk(m_io, QStringLiteral("milvor2 cal targetlib start"))) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        setCalibrateEnabled(true);
        ui->pushButton_cancel->setEnabled(false);
        m_parentDialog->set_pushButton_exit_enabled(true);
        m_parentDialog->set_only_tab_with_index_enabled(0, true);
        m_statusTimer.start(StatusIntervalMs);
        m_parentDialog->try_start_tracking();
        return;
    }
    report(QStringLiteral("target library calibration started"));
    // Rows already calibrated are reported by short name; they cannot become new or accepted in
    // this run.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        QTableWidgetItem *calibrated = ui->tableWidget->item(row, ColumnCalibrated);
        QTableWidgetItem *shortName = ui->tableWidget->item(row, ColumnShortName);
        if (calibrated && (calibrated->flags() & Qt::ItemIsEnabled))
            report((shortName ? shortName->text() : QString()) + QStringLiteral(" already calibrated"));
    }
    ui->progressBar->setValue(0);
    // From here on doMeasurement polls; the status timer stays off until the run ends.
    m_measurementTimer.start(MeasurementIntervalMs);
}

// Common ending of a run: restores the parent's exit and tabs and resumes the status poll and
// tracking. The page's own buttons are set by the callers.
void TargetLibrary::endIdentification()
{
    m_parentDialog->set_pushButton_exit_enabled(true);
    m_parentDialog->set_only_tab_with_index_enabled(0, true);
    m_statusTimer.start(StatusIntervalMs);
    m_parentDialog->try_start_tracking();
}

void TargetLibrary::doMeasurement()
{
    if (m_io->isBusy())
        return;
    QString step;
    // A failed step read ends the polling and restores the page, as an aborted run.
    if (!getText(m_io, QStringLiteral("status step_active"), &step)) {
        m_measurementTimer.stop();
        report(QStringLiteral("Error during target library calibration. Calibration aborted"));
        setCalibrateEnabled(true);
        ui->pushButton_cancel->setEnabled(false);
        endIdentification();
        return;
    }
    // While the active step begins with "cal" the run goes on: progress 0.42 shows 42, and a
    // failed read leaves the bar as it was. Each tick also refreshes the tracked state, so found
    // targets appear during the run.
    if (step.startsWith(QLatin1String("cal"))) {
        double progress = 0;
        if (m_io->getDouble(&progress, "status progress") == 0)
            ui->progressBar->setValue(saturatedInt(progress * 100));
        updateTrackedAndAcceptStatus();
        return;
    }
    // Any other step means the run has ended: the bar is filled, and the modal result box blocks
    // here before the page is reopened.
    m_measurementTimer.stop();
    report(QStringLiteral("target library calibration stopped"));
    ui->progressBar->setValue(ui->progressBar->maximum());
    showIdentificationResult();
    setCalibrateEnabled(true);
    ui->pushButton_cancel->setEnabled(false);
    updateApplyEnabled(true);
    endIdentification();
}

void TargetLibrary::on_pushButton_cancel_clicked()
{
    m_measurementTimer.stop();
    ui->progressBar->setValue(0);
    char reply[IOManager::TextSize] = {0};
    // The stop reply is not inspected; the page is restored as after a finished run, and the box
    // reports the targets counted by the last status pass.
    m_io->sendCommand(reply, "milvor2 cal targetlib stop");
    report(QStringLiteral("target library calibration cancelled"));
    setCalibrateEnabled(true);
    ui->pushButton_cancel->setEnabled(false);
    showIdentificationResult();
    m_parentDialog->set_pushButton_exit_enabled(true);
    m_parentDialog->set_only_tab_with_index_enabled(0, true);
    updateApplyEnabled(true);
    m_statusTimer.start(StatusIntervalMs);
    m_parentDialog->try_start_tracking();
}

void TargetLibrary::showIdentificationResult()
{
    // The count comes from the last updateTrackedAndAcceptStatus pass, not from a fresh read.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Milvor2"),
                    RigidlearnText::identificationResult(m_newTargetsTotal), QMessageBox::Ok, this);
    box.exec();
}

void TargetLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Apply is rechecked on every show, since the ticks may have changed while the page was
    // hidden.
    updateApplyEnabled(true);
    // A running identification polls on its own timer.
    if (!m_measurementTimer.isActive())
        m_statusTimer.start(StatusIntervalMs);
}

void TargetLibrary::hideEvent(QHideEvent *event)
{
    // Another tab hides the page while the dialog stays open: a running
    // identification keeps being polled, so that it ends as it should.
    if (!window()->isVisible())
        m_measurementTimer.stop();
    // The status poll stops on every hide; showEvent restarts it unless an identification is still
    // being polled.
    m_statusTimer.stop();
    QWidget::hideEvent(event);
}

#include "moc_targetlibrary.cpp"
