/*
 * Reads the bodies, the calibration kind and the target and coordinate types from the controller,
 * shows them in the combo boxes, and writes each choice back as a "rigidlearn" setting unless the
 * configuration is locked. refresh() is the entry point: it fills the body list, then sets the
 * calibration kind, then the target types, the coordinate types and the picture, and only at the
 * end sets m_initialised. The body slot does nothing until m_initialised is set. A Calibrate click
 * writes the settings and runs a "body" calibration through CalibrationProgressDlg. It then shows
 * the result dialog; if the result is accepted, the controller is told to accept it, the
 * calibration is logged and the body becomes the reference. Loading and saving go through the
 * member body file dialogs, with tracking stopped or the parent dialog hidden around them.
 */
#include "custombodycalibration.h"
#include "controllercount.h"
#include "ui_custombodycalibration.h"

#include "backendversions.h"
#include "bodycalfile.h"
#include "bodycalibrationdlg.h"
#include "bodycalibrationresultdlg.h"
#include "calibrationprogressdlg.h"
#include "controllerreads.h"
#include "controllertext.h"
#include "iomanager.h"
#include "rigidlearntexts.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>

using ControllerText::getCount;
using ControllerText::getInt;
using ControllerText::getText;

// Target types are read only once, here, not on refresh. Before protocol 1.12 readTargetTypes
// reads nothing, so m_targetTypes stays empty.
CustomBodyCalibration::CustomBodyCalibration(IOManager *io, BodyCalibrationDlg *parent, BackendVersions *versions)
    : QWidget(parent), ui(new Ui::CustomBodyCalibration), m_io(io), m_parentDialog(parent), m_versions(versions)
{
    ui->setupUi(this);
    m_saveDialog.setIOManager(io);
    m_saveDialog.setBackendVersions(versions);
    m_saveDialog.setWindowIcon(windowIcon());
    m_loadDialog.setIOManager(io);
    m_loadDialog.setBackendVersions(versions);
    m_lastDirectory = QDir::homePath();
    // Each quality item carries its minimum marker quality as item data. Before 1.11, refresh maps
    // the controller's value onto one of these items, and Calibrate writes the chosen item's value
    // back.
    ui->cb_markerQuality->addItem(tr("any quality"), 0.01);
    ui->cb_markerQuality->addItem(tr("normal quality"), 0.3);
    ui->cb_markerQuality->addItem(tr("high quality"), 0.7);
    readTargetTypes();
}

CustomBodyCalibration::~CustomBodyCalibration()
{
    delete ui;
}

// False whenever no versions are known, so every check that depends on the version then takes the
// branch for the oldest controllers.
bool CustomBodyCalibration::atLeast(int major, int minor) const
{
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void CustomBodyCalibration::report(const QString &text)
{
    reportEvent(m_io, text);
}

// True only when the controller answered "milvor2 ok".
bool CustomBodyCalibration::setting(const QString &parameter)
{
    return ControllerText::set(m_io, parameter);
}

// Returns the id stored as item data, such as "standard b02", or an empty text when no item is
// current.
QString CustomBodyCalibration::currentBodyId() const
{
    return ui->comboBox_bodies->currentData().toString();
}

// Ids are asked for as t01, t02 and so on; for example n = 3 gives "rigidlearn target_type_id
// t03". A type whose id or description cannot be read is skipped without a report, and
// descriptions are stored without their quotes.
void CustomBodyCalibration::readTargetTypes()
{
    if (!atLeast(1, 12))
        return;
    int count = 0;
    if (!getCount(m_io, QStringLiteral("rigidlearn number_of_target_types"), &count)) {
        report(QStringLiteral("Error: Unable to get the number of target types"));
        // After a failed count the loop reads no types at all.
        count = 0;
    }
    for (int n = 1; n <= count; ++n) {
        QString id, description;
        if (!getText(m_io, QStringLiteral("rigidlearn target_type_id t%1").arg(n, 2, 10, QLatin1Char('0')), &id)
            || !getText(m_io, QStringLiteral("rigidlearn target_type_desc ") + id, &description))
            continue;
        m_targetTypes.append({id, RigidlearnText::withoutQuotes(description)});
    }
}

// The error label is shown only when the tab is disabled. While locked, only the labels and Save
// follow enable, and the editing controls are left as they are. Before 1.12 the target type label
// and combo stay off whatever enable is.
void CustomBodyCalibration::setControlsEnabled(bool enable, const QString &message)
{
    if (enable) {
        ui->label_error->clear();
        ui->label_error->hide();
    } else {
        ui->label_error->setText(message);
        ui->label_error->show();
    }
    ui->label_body->setEnabled(enable);
    if (!m_configLocked) {
        for (QWidget *w : {static_cast<QWidget *>(ui->comboBox_bodies), static_cast<QWidget *>(ui->cb_coordinate),
                           static_cast<QWidget *>(ui->cb_markerQuality), static_cast<QWidget *>(ui->pb_load),
                           static_cast<QWidget *>(ui->pb_calibrate), static_cast<QWidget *>(ui->cb_recalibration)})
            w->setEnabled(enable);
    }
    ui->label_coo_sys->setEnabled(enable);
    ui->label_minMarkerQuality->setEnabled(enable);
    ui->pb_save->setEnabled(enable);
    if (atLeast(1, 12)) {
        ui->label_type->setEnabled(enable);
        if (!m_configLocked)
            ui->cb_type->setEnabled(enable);
    } else {
        ui->label_type->setEnabled(false);
        ui->cb_type->setEnabled(false);
    }
}

// Both values are only stored here; refresh applies them the next time it runs.
void CustomBodyCalibration::setOpenRequest(const QString &opener, const QString &body)
{
    m_openerModule = opener;
    m_requestedBody = body;
}

void CustomBodyCalibration::refresh()
{
    // While locked every editing control goes off. Otherwise only Load and Calibrate are switched
    // on here, because setControlsEnabled below enables the rest.
    if (m_configLocked) {
        for (QWidget *w : {static_cast<QWidget *>(ui->comboBox_bodies), static_cast<QWidget *>(ui->cb_recalibration),
                           static_cast<QWidget *>(ui->cb_type), static_cast<QWidget *>(ui->cb_coordinate),
                           static_cast<QWidget *>(ui->cb_markerQuality), static_cast<QWidget *>(ui->pb_load),
                           static_cast<QWidget *>(ui->pb_calibrate)})
            w->setEnabled(false);
    } else {
        ui->pb_load->setEnabled(true);
        ui->pb_calibrate->setEnabled(true);
    }
    setControlsEnabled(true, QString());
    fillBodyList();
    // With an opener, the requested body is selected and the list is fixed. For an unknown id,
    // findData gives -1, so no body is selected.
    if (!m_openerModule.isEmpty()) {
        ui->comboBox_bodies->setCurrentIndex(ui->comboBox_bodies->findData(m_requestedBody));
        ui->comboBox_bodies->setEnabled(false);
    } else if (!m_configLocked) {
        ui->comboBox_bodies->setEnabled(true);
    }
    // With no bodies the tab is disabled with this message, and the rest of refresh is skipped;
    // m_initialised is left unchanged.
    if (ui->comboBox_bodies->count() == 0) {
        setControlsEnabled(false, tr("<b><font color=red>No bodies available!</font></b>"));
        return;
    }
    // Controllers before 1.11 get the quality chooser, set from the controller's value, or from
    // 0.3 when that value cannot be read. Newer controllers hide the chooser.
    if (!atLeast(1, 11)) {
        double quality = 0.3;
        if (m_io->getDouble(&quality, "rigidlearn marker_min_quality") != 0)
            quality = 0.3;
        QList<double> values;
        for (int i = 0; i < ui->cb_markerQuality->count(); ++i)
            values.append(ui->cb_markerQuality->itemData(i).toDouble());
        ui->cb_markerQuality->setCurrentIndex(RigidlearnText::markerQualityIndex(values, quality));
        ui->label_minMarkerQuality->show();
        ui->cb_markerQuality->show();
    } else {
        ui->label_minMarkerQuality->hide();
        ui->cb_markerQuality->hide();
    }
    // When complete calibration is offered and the tab is not locked, the controller is switched
    // to "complete" first. The read of the type that follows then normally gives "complete", which
    // resets the state to 0.
    QString hasComplete;
    if (getText(m_io, QStringLiteral("rigidlearn has_type complete"), &hasComplete) && !m_configLocked
        && hasComplete == QLatin1String("yes"))
        setting(QStringLiteral("rigidlearn type complete"));
    QString type;
    // A type that cannot be read counts as "recalibration". Any other unknown answer leaves
    // m_recalibrationState as it was.
    if (!getText(m_io, QStringLiteral("rigidlearn type"), &type))
        type = QStringLiteral("recalibration");
    if (type == QLatin1String("complete"))
        m_recalibrationState = 0;
    else if (type == QLatin1String("recalibration"))
        m_recalibrationState = 2;
    updateCalibrationType();
    fillTargetTypes();
    fillCoordinateTypes();
    updatePicture();
    m_initialised = true;
}

void CustomBodyCalibration::fillBodyList()
{
    const QList<BodyListEntry> bodies = readBodyList(m_io);
    ui->comboBox_bodies->clear();
    for (const BodyListEntry &body : bodies)
        ui->comboBox_bodies->addItem(body.text, body.id);
}

// Writes the chosen kind back and ticks the checkbox only within what the controller offers. The
// box can end up checked only when recalibration is offered. For example, with recalibration
// offered, complete not offered and state 0: the box is unchecked and disabled, nothing is sent,
// canCalibrate is false and Calibrate goes off.
void CustomBodyCalibration::updateCalibrationType()
{
    QString answer;
    const bool recalAvailable =
        getText(m_io, QStringLiteral("rigidlearn has_type recalibration"), &answer) && answer == QLatin1String("yes");
    answer.clear();
    const bool completeAvailable =
        getText(m_io, QStringLiteral("rigidlearn has_type complete"), &answer) && answer == QLatin1String("yes");

    if (recalAvailable) {
        if (!completeAvailable)
            ui->cb_recalibration->setEnabled(false);
        else if (!m_configLocked)
            ui->cb_recalibration->setEnabled(true);
        if (m_recalibrationState == 2) {
            if (!m_configLocked)
                setting(QStringLiteral("rigidlearn type recalibration"));
            ui->cb_recalibration->setChecked(true);
        } else {
            if (completeAvailable && !m_configLocked)
                setting(QStringLiteral("rigidlearn type complete"));
            ui->cb_recalibration->setChecked(false);
        }
    } else {
        if (completeAvailable && !m_configLocked)
            setting(QStringLiteral("rigidlearn type complete"));
        ui->cb_recalibration->setEnabled(false);
        ui->cb_recalibration->setChecked(false);
    }

    // Stacked page 1 is for recalibration and page 0 for complete calibration. While
    // recalibrating, the type and coordinate choosers stay off.
    const bool checked = ui->cb_recalibration->isChecked();
    if (checked) {
        if (!m_configLocked)
            ui->cb_markerQuality->setEnabled(true);
        ui->cb_type->setEnabled(false);
        ui->cb_coordinate->setEnabled(false);
        ui->stackedWidget->setCurrentIndex(1);
    } else {
        if (!m_configLocked) {
            ui->cb_markerQuality->setEnabled(true);
            ui->cb_coordinate->setEnabled(true);
            ui->cb_type->setEnabled(atLeast(1, 12));
        }
        ui->stackedWidget->setCurrentIndex(0);
    }
    bool canCalibrate = checked || completeAvailable;
    QString available;
    // An availability that cannot be read counts as "no", which blocks Calibrate.
    if (!getText(m_io, QStringLiteral("cal available body"), &available))
        available = QStringLiteral("no");
    if (available != QLatin1String("yes"))
        canCalibrate = false;
    if (!canCalibrate) {
        ui->cb_markerQuality->setEnabled(false);
        ui->cb_type->setEnabled(false);
        ui->cb_coordinate->setEnabled(false);
    }
    // Calibrate follows canCalibrate only while unlocked; a locked tab keeps the button off from
    // refresh.
    if (!m_configLocked)
        ui->pb_calibrate->setEnabled(canCalibrate);
}

// Before 1.12 there is one fixed item, "tt_std". Otherwise the list holds only the types that
// targetTypeOfferedFor allows for the current body. The body's own type is then selected; an id
// not in the list, or a failed read, leaves index -1.
void CustomBodyCalibration::fillTargetTypes()
{
    ui->cb_type->clear();
    if (!atLeast(1, 12)) {
        ui->cb_type->addItem(QStringLiteral("standard"), QStringLiteral("tt_std"));
        ui->cb_type->setCurrentIndex(0);
        return;
    }
    const QString body = currentBodyId();
    for (const TargetTypeEntry &entry : qAsConst(m_targetTypes)) {
        if (RigidlearnText::targetTypeOfferedFor(body, entry.id))
            ui->cb_type->addItem(entry.description, entry.id);
    }
    QString current;
    if (getText(m_io, QStringLiteral("body target_type ") + body, &current)) {
        ui->cb_type->setCurrentIndex(ui->cb_type->findData(current));
    } else {
        // With index -1 the type slot finds an empty id and returns, so no target type is written.
        ui->cb_type->setCurrentIndex(-1);
        report(QStringLiteral("Error: Unable to get the target type of body"));
    }
}

// Before 1.12 the three coordinate systems are fixed. Otherwise each type is read by id and
// description, and any failure is reported and that type is skipped.
void CustomBodyCalibration::fillCoordinateTypes()
{
    ui->cb_coordinate->clear();
    if (!atLeast(1, 12)) {
        ui->cb_coordinate->addItem(tr("due to body"), QStringLiteral("due_to_body"));
        ui->cb_coordinate->addItem(tr("due to room"), QStringLiteral("due_to_room_cog"));
        ui->cb_coordinate->addItem(tr("due to room - zero in marker"), QStringLiteral("due_to_room"));
        ui->cb_coordinate->setCurrentIndex(0);
        return;
    }
    int count = 0;
    if (!getCount(m_io, QStringLiteral("rigidlearn number_of_coordinate_types"), &count)) {
        report(QStringLiteral("Error: Unable to get the number of coordinate types"));
        count = 0;
    }
    for (int n = 1; n <= count; ++n) {
        QString id, description;
        if (!getText(m_io, QStringLiteral("rigidlearn coordinate_type_id t%1").arg(n, 2, 10, QLatin1Char('0')), &id)) {
            report(QStringLiteral("Error: Unable to get coordinate type"));
            continue;
        }
        if (!getText(m_io, QStringLiteral("rigidlearn coordinate_type_desc ") + id, &description)) {
            report(QStringLiteral("Error: Unable to get coordinate type description"));
            continue;
        }
        ui->cb_coordinate->addItem(RigidlearnText::withoutQuotes(description), id);
    }
    QString current;
    if (!getText(m_io, QStringLiteral("rigidlearn coordinate_type"), &current)) {
        report(QStringLiteral("Error: Unable to set coordinate type for combobox"));
        current.clear();
    }
    // qMax falls back to the first item when the current type is unknown or cannot be read,
    // because findData then gives -1.
    ui->cb_coordinate->setCurrentIndex(qMax(0, ui->cb_coordinate->findData(current)));
}

void CustomBodyCalibration::updatePicture()
{
    // The picture depends on the ids of both the target type and the coordinate system, so both
    // slots call this.
    const QString picture = RigidlearnText::pictureFor(ui->cb_type->currentData().toString(),
                                                       ui->cb_coordinate->currentData().toString());
    // A name without picture gives a null pixmap: the label stays empty.
    ui->label->setPixmap(QPixmap(picture));
}

void CustomBodyCalibration::on_comboBox_bodies_currentIndexChanged(int index)
{
    // A negative index occurs while the list is cleared. Before the first complete refresh, and
    // while locked, a change sends nothing.
    if (!m_initialised || index < 0 || m_configLocked)
        return;
    const QString body = ui->comboBox_bodies->itemData(index).toString();
    // The reference marker count is reset first. The body becomes the reference only when the
    // controller reports it as calibrated.
    setting(QStringLiteral("rigidlearn reference_number_of_marker 0"));
    QString calibrated;
    if (getText(m_io, QStringLiteral("body calibrated ") + body, &calibrated) && calibrated == QLatin1String("yes"))
        setting(QStringLiteral("rigidlearn reference ") + body);
    updateCalibrationType();
    // m_initialised is cleared around the two fills so that neither type slot nor coordinate slot
    // redraws the picture for each item; the picture is drawn once at the end.
    m_initialised = false;
    fillTargetTypes();
    fillCoordinateTypes();
    m_initialised = true;
    updatePicture();
}

void CustomBodyCalibration::on_cb_recalibration_clicked(bool checked)
{
    // Uses the same coding as refresh: 2 for recalibration, 0 for complete.
    m_recalibrationState = checked ? 2 : 0;
    updateCalibrationType();
}

void CustomBodyCalibration::on_cb_type_currentIndexChanged(int index)
{
    const QString id = ui->cb_type->itemData(index).toString();
    // An empty id comes from index -1 or a cleared list and is ignored.
    if (id.isEmpty())
        return;
    if (atLeast(1, 12) && !m_configLocked && !setting(QStringLiteral("rigidlearn target_type ") + id))
        report(QStringLiteral("Error: Unable to set the target type"));
    // The flag is restored only when it was set. A change made during a fill in refresh or in the
    // body slot therefore stays without a picture until that caller sets the flag itself.
    const bool wasInitialised = m_initialised;
    m_initialised = false;
    fillCoordinateTypes();
    if (wasInitialised) {
        m_initialised = true;
        updatePicture();
    }
}

void CustomBodyCalibration::on_cb_coordinate_currentIndexChanged(int)
{
    if (m_initialised)
        updatePicture();
}

void CustomBodyCalibration::on_pb_calibrate_clicked()
{
    const QString body = currentBodyId();
    // A setting without its value is never sent: the controller would
    // refuse it while the calibration runs.
    if (atLeast(1, 12)) {
        // Names every missing choice in one warning, for example "the target type and the
        // coordinate system".
        QStringList missing;
        if (ui->cb_type->currentData().toString().isEmpty())
            missing << tr("the target type");
        if (ui->cb_coordinate->currentData().toString().isEmpty())
            missing << tr("the coordinate system");
        if (!missing.isEmpty()) {
            QMessageBox::warning(this, tr("Milvor2"),
                                 tr("Please choose %1 of the body before the calibration.")
                                     .arg(missing.join(tr(" and "))),
                                 QMessageBox::Ok);
            return;
        }
    }
    // Recalibration also makes the body the reference before the kind is set.
    if (ui->cb_recalibration->isChecked()) {
        setting(QStringLiteral("rigidlearn reference ") + body);
        setting(QStringLiteral("rigidlearn type recalibration"));
    } else {
        setting(QStringLiteral("rigidlearn type complete"));
    }
    // Sent with two decimals; for example, normal quality 0.3 becomes "rigidlearn
    // marker_min_quality 0.30".
    if (!atLeast(1, 11))
        m_io->setParameter("rigidlearn marker_min_quality %.2f", ui->cb_markerQuality->currentData().toDouble());
    if (atLeast(1, 12)) {
        const QString type = ui->cb_type->currentData().toString();
        if (!setting(QStringLiteral("rigidlearn target_type ") + type))
            report(QStringLiteral("Error: Unable to set target type for calibration %1").arg(type));
        const QString coordinate = ui->cb_coordinate->currentData().toString();
        if (!setting(QStringLiteral("rigidlearn coordinate_type ") + coordinate))
            report(QStringLiteral("Error: Unable to set cooardinate type for calibration %1").arg(coordinate));
    }
    // Availability is checked after all settings are written, so it reflects them.
    QString available;
    if (!getText(m_io, QStringLiteral("cal available body"), &available) || available != QLatin1String("yes")) {
        QMessageBox::warning(this, tr("Milvor2"), tr("Calibration start unsuccessful."), QMessageBox::Ok);
        return;
    }
    m_parentDialog->hide();
    // Reset so that the first progress signal of this run shows a marker count.
    m_lastProgress = 0.0;

    int result = 0;
    {
        CalibrationProgressDlg progress(m_io, this, m_versions, false);
        connect(&progress, &CalibrationProgressDlg::progress_changed, this, &CustomBodyCalibration::onCalProgress);
        report(QStringLiteral("calibration started"));
        result = progress.runCalibration("body");
    }
    // A result of 0 covers a cancelled countdown, a failed start and a rejected run; tracking is
    // then restarted.
    if (result == 0) {
        m_parentDialog->show();
        report(QStringLiteral("calibration canceled"));
        m_parentDialog->try_start_tracking();
        return;
    }

    int accepted = 0;
    {
        BodyCalibrationResultDlg resultDialog(m_io, this, m_versions);
        resultDialog.setBodyText(ui->comboBox_bodies->currentText());
        resultDialog.setTypeText(ui->cb_type->currentText());
        accepted = resultDialog.update_and_exec(nullptr);
    }
    if (!accepted) {
        report(QStringLiteral("calibration discarded"));
        m_parentDialog->show();
        return;
    }
    // Only a plain "milvor2 ok" means the controller took the calibration.
    if (ControllerText::commandOk(m_io, QStringLiteral("milvor2 rigidlearn accept_new_calibration ") + body))
        report(QStringLiteral("calibration applied"));
    else
        report(QStringLiteral("Error: Unable to accept the new calibration"));
    // The log entry is written whether or not the accept command succeeded.
    logNewCalibration(body);
    if (!setting(QStringLiteral("rigidlearn reference ") + body))
        report(QStringLiteral("Error: Unable get the new body as reference"));
    // Re-runs the body slot, which resets the marker count, sets the reference again when the body
    // is calibrated, and refreshes the kind, the types and the picture.
    on_comboBox_bodies_currentIndexChanged(ui->comboBox_bodies->currentIndex());
    m_parentDialog->try_start_tracking();
    m_parentDialog->show();
}

void CustomBodyCalibration::logNewCalibration(const QString &bodyId)
{
    // The log takes a timestamp of the current time formatted by BodyCalFile, and each line goes
    // to appendCalibrationLog.
    writeNewCalibrationLog(m_io, m_versions, bodyId,
                           BodyCalFile::calibrationLogTimestamp(QDateTime::currentDateTime()), appendCalibrationLog);
}

void CustomBodyCalibration::onCalProgress(double progress, double)
{
    // Updates only on the first signal or once progress has grown by more than 0.05 since the last
    // update. For example, after an update at 0.10 the next one comes only above 0.15.
    if (!(m_lastProgress == 0.0 || progress > m_lastProgress + 0.05))
        return;
    int markers = 0;
    if (m_io->getInt(&markers, "status number_of_marker") != 0)
        return; // no count rather than an old one
    if (auto *dialog = qobject_cast<CalibrationProgressDlg *>(sender()))
        dialog->show_custom_message(RigidlearnText::detectedMarkersHtml(markers));
    // Stored only after a successful read, so a failed read is tried again on the next signal.
    m_lastProgress = progress;
}

void CustomBodyCalibration::on_pb_load_clicked()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Select one or more body calibration file(s)"),
                                                            m_lastDirectory,
                                                            tr("Body calibration files (*.txt);; All files (*.*)"));
    if (files.isEmpty())
        return;
    // The next file dialog opens in the directory of the first chosen file.
    m_lastDirectory = QFileInfo(files.first()).absolutePath();
    m_parentDialog->try_stop_tracking();
    int index = ui->comboBox_bodies->currentIndex();
    // A single file is loaded into the current body. Several files go through the load dialog,
    // after each body id in the list is passed to addFileName.
    if (files.size() == 1) {
        m_loadDialog.loadBodyFile(files.first(), currentBodyId());
    } else {
        m_parentDialog->hide();
        for (int i = 0; i < ui->comboBox_bodies->count(); ++i)
            m_loadDialog.addFileName(ui->comboBox_bodies->itemData(i).toString());
        m_loadDialog.setBodyFiles(files);
        m_loadDialog.showFiles();
        // After several files, the body to select is the one loaded last; -1 when it is not in the
        // list.
        index = ui->comboBox_bodies->findData(m_loadDialog.lastLoadedBody());
        m_parentDialog->show();
    }
    m_parentDialog->try_start_tracking();
    // The list is refilled because loading may change the bodies. The saved index is then
    // selected, or 0 when there is none.
    fillBodyList();
    ui->comboBox_bodies->setCurrentIndex(index < 0 ? 0 : index);
    // Called directly because setCurrentIndex emits nothing when the index is already current, as
    // 0 is right after the refill.
    on_comboBox_bodies_currentIndexChanged(ui->comboBox_bodies->currentIndex());
}

void CustomBodyCalibration::on_pb_save_clicked()
{
    m_parentDialog->hide();
    // The save dialog preselects the current body's label, while the parent dialog is hidden.
    m_saveDialog.setSelectedLabel(ui->comboBox_bodies->currentText());
    m_saveDialog.showBodies();
    m_parentDialog->show();
}

#include "moc_custombodycalibration.cpp"
