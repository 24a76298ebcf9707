// Page "Body Calibration (via Target Library)": the identification run and
// giving a hand the calibration of a library target.

#include "digisenseadministrationdlg.h"

#include "digisensetexts.h"
#include "iomanager.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace DigisenseText;

// Runs the target library identification and assigns identified targets to hands, all through
// m_link commands. Two timers share the page. m_trackedTimer_tl, restarted at 603 ms after a run
// ends or fails, refreshes the tracked and accept columns. m_measurementTimer_tl (600 ms) polls
// progress during a run. Starting a run stops both timers. updateTrackedAndAcceptStatus_tl leaves
// the number of new targets in m_newTargetCount, which reportIdentifiedTargets reads after a run.
// Target rows hold id, short name, name, tracked, used and accept in columns 0 to 5.
void DigisenseAdministrationDlg::connectPageTimers()
{
    connect(&m_measurementTimer_tl, &QTimer::timeout, this, &DigisenseAdministrationDlg::doMeasurement_tl);
    connect(&m_trackedTimer_tl, &QTimer::timeout, this, &DigisenseAdministrationDlg::updateTrackedAndAcceptStatus_tl);
}

TargetRecord *DigisenseAdministrationDlg::targetById(const QString &id)
{
    // Linear search by id; the returned pointer refers to the element inside m_targets, and null
    // means no record, which the tracked update treats as not calibrated.
    for (TargetRecord &t : m_targets)
        if (t.id == id)
            return &t;
    return nullptr;
}

void DigisenseAdministrationDlg::updateTrackedAndAcceptStatus_tl()
{
    // m_newTargetCount counts every new target, but visibleNew counts only those in rows the view
    // shows. For three rows with two tracked, uncalibrated targets, one of them in a hidden row,
    // the count is 2 and the label says 1.
    m_newTargetCount = 0;
    int visibleNew = 0;
    int usedCount = 0;
    const bool selectAll = checkBox_selectAll_tl->isChecked();
    for (int i = 0; i < m_targetModel.rowCount(); ++i) {
        QStandardItem *idItem = m_targetModel.item(i, 0);
        if (!idItem)
            continue;
        const QString id = idItem->text();
        const QByteArray idText = id.toLatin1();
        QString answer;
        // A failed query counts as not tracked.
        const bool tracked = m_link.getText(&answer, "targetlib target_status_tracked %s", idText.constData())
                             && answer.startsWith(QLatin1String("ye"));
        TargetRecord *record = targetById(id);
        // A target is new when it is tracked and either has no record or has one not yet
        // calibrated.
        const bool isNew = tracked && !(record && record->calibrated);
        if (record)
            record->tracked = tracked;
        if (QStandardItem *t = m_targetModel.item(i, 3))
            t->setData(tracked, Qt::DisplayRole);
        if (QStandardItem *s = m_targetModel.item(i, 1))
            s->setBackground(tracked ? QColor(Qt::green) : QColor(Qt::white));
        if (QStandardItem *accept = m_targetModel.item(i, 5)) {
            if (isNew) {
                ++m_newTargetCount;
                if (!tableView_targets_tl->isRowHidden(i))
                    ++visibleNew;
                // The check is set from the select-all box only when the cell turns from disabled
                // to enabled, so a user's later toggle survives the next timer pass.
                if (!(accept->flags() & Qt::ItemIsEnabled))
                    accept->setData(selectAll, Qt::EditRole);
                accept->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            } else {
                // Targets that are not new lose all flags, so they cannot be checked or accepted.
                accept->setFlags(Qt::NoItemFlags);
            }
        }
        QStandardItem *used = m_targetModel.item(i, 4);
        if (used && used->text() == QLatin1String("yes"))
            ++usedCount;
    }
    label_targets_tl->setText(tr("found new targets: %1, already calibrated: %2").arg(visibleNew).arg(usedCount));
}

void DigisenseAdministrationDlg::on_pushButton_calibrate_tl_clicked()
{
    QString answer;
    // Three checks must pass before anything changes: the target library type is available, the
    // active status can be read, and it reads none.
    if (!m_link.getText(&answer, "cal available targetlib") || answer != QLatin1String("yes")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration type is not available"));
        return;
    }
    if (!m_link.getText(&answer, "status active")) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        return;
    }
    if (answer != QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration is already active."));
        return;
    }
    pushButton_calibrate_tl->setEnabled(false);
    pushButton_cancel_tl->setEnabled(true);
    updateSelectButton_tl();
    updateDeselectButton_tl();
    // Both timers are stopped while the start is sent; if the start fails, only the tracked timer
    // is restarted.
    m_trackedTimer_tl.stop();
    m_measurementTimer_tl.stop();
    QString reply;
    m_io->prepareNextCommand(false, 5000, false);
    if (m_link.send(&reply, "milvor2 cal targetlib start") != 0 || reply != QLatin1String("milvor2 ok")) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        pushButton_calibrate_tl->setEnabled(true);
        m_trackedTimer_tl.start(603);
        return;
    }
    report(QStringLiteral("target library calibration started"));
    // Targets already used by a hand are listed in the report when the run begins.
    for (int r = 0; r < m_targetModel.rowCount(); ++r) {
        QStandardItem *used = m_targetModel.item(r, 4);
        if (used && used->text() == QLatin1String("yes"))
            report(QStringLiteral("%1 already calibrated").arg(m_targetModel.item(r, 1)->text()));
    }
    progressBar_tl->setValue(0);
    // From here doMeasurement_tl polls every 600 ms until the run ends.
    m_measurementTimer_tl.start(600);
}

void DigisenseAdministrationDlg::doMeasurement_tl()
{
    QString step;
    // A failed status query ends the run on this side. Polling stops, the buttons are reset and
    // idle polling resumes.
    if (!m_link.getText(&step, "status step_active")) {
        m_measurementTimer_tl.stop();
        report(QStringLiteral("Error during target library calibration. Calibration aborted"));
        pushButton_calibrate_tl->setEnabled(true);
        pushButton_cancel_tl->setEnabled(false);
        m_trackedTimer_tl.start(603);
        return;
    }
    // A step beginning with cal means the run is still going. Progress is a fraction scaled to
    // percent, so 0.42 shows 42, and the tracked columns are refreshed so new targets appear
    // during the run.
    if (step.startsWith(QLatin1String("cal"))) {
        double progress = 0.0;
        if (m_link.getDouble(&progress, "status progress"))
            progressBar_tl->setValue(saturatedInt(progress * 100.0));
        updateTrackedAndAcceptStatus_tl();
        return;
    }
    // Any other step means the run is over: the bar is filled and the count from the last tracked
    // refresh is shown.
    m_measurementTimer_tl.stop();
    report(QStringLiteral("target library calibration stopped"));
    progressBar_tl->setValue(progressBar_tl->maximum());
    reportIdentifiedTargets();
    pushButton_calibrate_tl->setEnabled(true);
    pushButton_cancel_tl->setEnabled(false);
    updateSelectButton_tl();
    updateDeselectButton_tl();
    m_trackedTimer_tl.start(603);
}

void DigisenseAdministrationDlg::on_pushButton_cancel_tl_clicked()
{
    m_measurementTimer_tl.stop();
    progressBar_tl->setValue(0);
    m_io->prepareNextCommand(false, 5000, false);
    // The stop reply is not checked; the dialog returns to its idle state in any case.
    m_link.send(nullptr, "milvor2 cal targetlib stop");
    report(QStringLiteral("target library calibration cancelled"));
    pushButton_calibrate_tl->setEnabled(true);
    pushButton_cancel_tl->setEnabled(false);
    updateSelectButton_tl();
    updateDeselectButton_tl();
    reportIdentifiedTargets();
    m_trackedTimer_tl.start(603);
}

void DigisenseAdministrationDlg::reportIdentifiedTargets()
{
    QString text;
    // Zero or fewer, exactly one, and more targets get different texts; the count is the one left
    // by the last updateTrackedAndAcceptStatus_tl.
    if (m_newTargetCount < 1)
        text = tr("No targets could be identified in library");
    else if (m_newTargetCount == 1)
        text = tr("One target could be identified in library.\n\nPlease accept wanted target.");
    else
        text = tr("%1 targets could be identified in library.\n\nPlease accept wanted targets.").arg(m_newTargetCount);
    QMessageBox::information(this, QStringLiteral("Milvor2"), text, QMessageBox::Ok);
}

void DigisenseAdministrationDlg::on_tableView_targets_tl_clicked(const QModelIndex &index)
{
    // A click in the accept column toggles the check only for a tracked target that is not already
    // used.
    if (index.column() == 5) {
        QStandardItem *used = m_targetModel.item(index.row(), 4);
        QStandardItem *tracked = m_targetModel.item(index.row(), 3);
        QStandardItem *accept = m_targetModel.item(index.row(), 5);
        if (used && tracked && accept && used->text() != QLatin1String("yes") && tracked->data(Qt::DisplayRole).toBool())
            accept->setData(!accept->data(Qt::EditRole).toBool(), Qt::EditRole);
    }
    updateSelectButton_tl();
    updateDeselectButton_tl();
}

void DigisenseAdministrationDlg::on_tableView_selectedHands_tl_clicked(const QModelIndex &index)
{
    if (index.column() == HandCal)
        tableView_selectedHands_tl->selectRow(currentRow(tableView_selectedHands_tl));
    m_handRow_tl = currentRow(tableView_selectedHands_tl);
    updateSelectButton_tl();
    updateDeselectButton_tl();
}

void DigisenseAdministrationDlg::releaseTargetFromOtherHands(int hand, const QString &shortName)
{
    // An empty short name returns at once, so hands with an empty library column are never
    // cleared.
    if (shortName.isEmpty())
        return;
    for (int i = 0; i < m_handModel.rowCount(); ++i) {
        // Each other hand holding the same short name loses its geometry assignment, description
        // and markers. A failed description or marker reset skips that hand's model reset, while a
        // failed geometry reset is only reported.
        if (i == hand || handText(i, HandTargetLibrary).isEmpty() || handText(i, HandTargetLibrary) != shortName)
            continue;
        const int b = i + 1;
        if (!m_link.set("digisense hand_geometry_of_body b%.2d none", b))
            report(QStringLiteral("Error ln3109: Unable to reset assignment of body and handgeometry"));
        if (!m_link.set("body desc digisense b%.2d \"\"", b)) {
            report(QStringLiteral("Error ln3114: Unable to reset description of digisense body H%1").arg(b));
            continue;
        }
        if (!m_link.set("body number_of_marker digisense b%.2d 0", b)) {
            report(QStringLiteral("Error ln3122: Unable to reset markers of digisense hand H%1").arg(b));
            continue;
        }
        if (!setHandText(i, HandName, QString()) || !setHandText(i, HandGeometry, QString()))
            report(QStringLiteral("Error ln3133: Unable to reset data in model"));
        if (!setHandText(i, HandTargetLibrary, QString()))
            report(QStringLiteral("Error ln3138: Unable to reset data in model"));
    }
}

void DigisenseAdministrationDlg::on_pushButton_select_tl_clicked()
{
    const int geometryRow = currentRow(tableView_availableGeometries_ft);
    const int h = currentRow(tableView_selectedHands_tl);
    const int t = currentRow(tableView_targets_tl);
    // Both a hand and a target must be selected; otherwise nothing happens and nothing is
    // reported.
    if (h < 0 || t < 0)
        return;
    const int b = h + 1;
    QStandardItem *isCal = m_handModel.item(h, HandIsCal);
    const QString targetName = m_targetModel.item(t, 2) ? m_targetModel.item(t, 2)->text() : QString();
    const QString shortName = m_targetModel.item(t, 1) ? m_targetModel.item(t, 1)->text() : QString();
    // Overwriting needs confirmation only when the hand is calibrated and its name differs from
    // the target's name; Cancel is the default button.
    if (isCal && isCal->data(Qt::EditRole).toBool() && handText(h, HandName) != targetName
        && QMessageBox::warning(this, tr("Warning"), tr("Overwrite body calibration data of hand H%1?").arg(b),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // The hand's geometry id, and below its text, are read before the resets so they can be put
    // back after the calibration.
    const QString geometryId = geometryOfHand(h);
    // The target is taken off any other hand before this hand is emptied.
    releaseTargetFromOtherHands(h, shortName);
    const QString geometryText = handText(h, HandGeometry);
    if (!geometryText.isEmpty() && geometryText != QLatin1String("none")) {
        if (!m_link.set("digisense hand_geometry_of_body b%.2d none", b))
            report(QStringLiteral("Error ln2997: Unable to reset assignment of body and handgeometry"));
        setHandText(h, HandGeometry, QString());
    }
    // The controller takes the library's calibration into an empty body.
    if (!m_link.set("body number_of_marker digisense b%.2d 0", b)) {
        report(QStringLiteral("Unable to reset markers of digisense hand H%1").arg(b));
        return;
    }
    if (!m_link.set("body desc digisense b%.2d \"\"", b)) {
        report(QStringLiteral("Unable to reset description of digisense body H%1").arg(b));
        return;
    }
    if (!setHandText(h, HandName, QString()))
        report(QStringLiteral("Error: Unable to reset name in model"));
    QString reply;
    const QByteArray shortText = shortName.toLatin1();
    // A failed send, or a reply other than milvor2 ok, stops here and leaves the body with no
    // markers, description or geometry.
    if (m_link.send(&reply, "milvor2 body calibrate_from_targetlib digisense b%.2d %s", b, shortText.constData()) != 0) {
        report(QStringLiteral("Error ln3030: Unable to calibrate body from target library"));
        return;
    }
    if (reply != QLatin1String("milvor2 ok")) {
        report(QStringLiteral("Error ln3035: Unable to calibrate body from target library"));
        return;
    }
    if (!geometryId.isEmpty()) {
        bool available = false;
        const QByteArray idText = geometryId.toLatin1();
        // The geometry is reassigned only with protocol 0.17 or later and when the controller
        // reports it available for this body; otherwise the hand keeps no geometry.
        if (protocolAtLeast(0, 17)
            && m_link.getBool(&available, "digisense hand_geometry_for_body_available b%2.2d %s", b, idText.constData())
            && available) {
            if (!m_link.set("digisense hand_geometry_of_body b%2.2d %s", b, idText.constData()))
                report(QStringLiteral("Error ln3035: Unable to assignment between hand and geometry"));
            else if (!setHandText(h, HandGeometry, geometryText))
                report(QStringLiteral("Error: Unable to set geo data in model"));
        }
    }
    if (!setHandText(h, HandName, targetName))
        report(QStringLiteral("Error: Unable to set long name data in model"));
    if (!setHandText(h, HandTargetLibrary, shortName))
        report(QStringLiteral("Error: Unable to set short name data in model"));
    // The views are refreshed, and the geometry row chosen before is selected again.
    refreshCalibrationStatus();
    checkCustomCalibration();
    refreshGeometryModel();
    selectRow(tableView_availableGeometries_ft, geometryRow);
    updateSelectButton_tl();
    updateDeselectButton_tl();
}

void DigisenseAdministrationDlg::on_pushButton_deselect_tl_clicked()
{
    // Rows of three views are saved and re-selected after the refresh, which also runs when no
    // hand is selected or the user cancels.
    const int rowFt = currentRow(tableView_selectedHands_ft);
    const int rowTl = currentRow(tableView_selectedHands_tl);
    const int rowGeometry = currentRow(tableView_availableGeometries_ft);
    const int h = rowTl;
    if (h >= 0) {
        const int b = h + 1;
        if (QMessageBox::warning(this, tr("Delete Calibration"), tr("Delete the calibration of digisense hand H%1?").arg(b),
                                 QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
            == QMessageBox::Ok) {
            // Markers are cleared before the description. A failure of either shows an error box
            // and returns without refreshing.
            if (!m_link.set("body number_of_marker digisense b%.2d 0", b)) {
                report(QStringLiteral("Unable to reset markers of digisense hand H%1").arg(b));
                QMessageBox::critical(this, tr("Warning"), tr("Delete digisense hand H%1 failed").arg(b), QMessageBox::Ok);
                return;
            }
            if (!m_link.set("body desc digisense b%.2d \"\"", b)) {
                report(QStringLiteral("Unable to reset description of digisense body H%1").arg(b));
                QMessageBox::warning(this, tr("Warning"), tr("Delete digisense H%1 failed").arg(b), QMessageBox::Ok);
                return;
            }
            if (!setHandText(h, HandName, QString()))
                report(QStringLiteral("Error: Unable to reset name in model"));
            const QString shortName = handText(h, HandTargetLibrary);
            if (!shortName.isEmpty()) {
                if (!setHandText(h, HandTargetLibrary, QString()))
                    report(QStringLiteral("Error ln3117: Unable to reset calibration status in model selected hands"));
                // Each target row with the hand's short name is marked used no, so that target can
                // be accepted again.
                for (int r = 0; r < m_targetModel.rowCount(); ++r) {
                    QStandardItem *s = m_targetModel.item(r, 1);
                    QStandardItem *used = m_targetModel.item(r, 4);
                    if (s && s->text() == shortName) {
                        if (used)
                            used->setText(QStringLiteral("no"));
                        else
                            report(QStringLiteral("Error ln3122: Unable to reset calibration status in model targetlibrary"));
                    }
                }
            }
        }
    }
    refreshHandModel();
    refreshCalibrationStatus();
    checkCustomCalibration();
    refreshGeometryModel();
    selectRow(tableView_selectedHands_ft, rowFt);
    selectRow(tableView_selectedHands_tl, rowTl);
    selectRow(tableView_availableGeometries_ft, rowGeometry);
    updateSelectButton_tl();
    updateDeselectButton_tl();
}
