// Page "Body Calibration (Custom)": the controller's body calibration for
// one hand, and hand bodies loaded from and saved to body files.

#include "digisenseadministrationdlg.h"

#include "bodycalfile.h"
#include "bodycalibrationresultdlg.h"
#include "bodyloaddlg.h"
#include "bodysavedlg.h"
#include "calibrationprogressdlg.h"
#include "digisensefiledialogs.h"
#include "digisensetexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableView>

using namespace DigisenseText;

// A click on the HandCal cell selects the whole current row again. In any column, the view's
// current row then becomes m_handRow_bc before the buttons are updated from it.
void DigisenseAdministrationDlg::on_tableView_selectedHands_bc_clicked(const QModelIndex &index)
{
    if (index.column() == HandCal)
        tableView_selectedHands_bc->selectRow(currentRow(tableView_selectedHands_bc));
    m_handRow_bc = currentRow(tableView_selectedHands_bc);
    updateButtons_bc();
}

// Runs a custom calibration for the selected hand's body. It prepares the learning settings,
// checks that the controller can calibrate, runs the progress dialog and lets the operator judge
// the result. It then accepts the result, writes it to the calibration log and makes it the
// reference. A cancel or discard stops before anything on the controller's body changes, and a
// failed accept stops before the log and reference are touched.
void DigisenseAdministrationDlg::on_pushButton_calibrate_bc_clicked()
{
    const int h = currentRow(tableView_selectedHands_bc);
    // Without a chosen hand there is no body to calibrate ("b00" is none).
    if (h < 0)
        return;
    // Row index maps to body number: row 0 becomes body 1, and the name is zero-padded to two
    // digits, so row 2 gives "digisense b03".
    const int n = h + 1;
    const QString body = QStringLiteral("digisense b%1").arg(n, 2, 10, QLatin1Char('0'));
    // The Latin-1 copy is kept for both printf-style calls below that pass the body name through
    // %s.
    const QByteArray bodyText = body.toLatin1();

    if (!protocolAtLeast(1, 11))
        m_link.set("rigidlearn marker_min_quality %.2f", 0.01);
    // From protocol 1.12 the target and coordinate type are set. A failure is only reported, and
    // the calibration still goes ahead.
    if (protocolAtLeast(1, 12)) {
        if (!m_link.set("rigidlearn target_type %s", "tt_std"))
            report(QStringLiteral("Error: Unable to set target type for calibration"));
        if (!m_link.set("rigidlearn coordinate_type %s", "due_to_body"))
            report(QStringLiteral("Error: Unable to set cooardinate type for calibration %1").arg("due_to_body"));
    }
    QString available;
    // A failed query counts as not available.
    if (!m_link.getText(&available, "cal available body") || available != QLatin1String("yes")) {
        QMessageBox::warning(this, QStringLiteral("Milvor2"), tr("Calibration start unsuccessful."), QMessageBox::Ok);
        return;
    }
    // Reset so that onCalProgress_bc shows its first marker count at once, whatever the first
    // progress value is.
    m_lastProgress = 0.0;
    int result = 0;
    {
        // The progress dialog lives only inside this block, so it and its connection to
        // onCalProgress_bc are gone before the result is handled.
        CalibrationProgressDlg progress(m_io, this, m_versions, false);
        connect(&progress, &CalibrationProgressDlg::progress_changed, this, &DigisenseAdministrationDlg::onCalProgress_bc);
        report(QStringLiteral("calibration started"));
        result = progress.runCalibration("body");
    }
    // A zero result from runCalibration is treated as cancel; every other value continues.
    if (result == 0) {
        report(QStringLiteral("calibration canceled"));
        return;
    }
    int accepted = 0;
    {
        BodyCalibrationResultDlg resultDlg(m_io, this, m_versions);
        // For body 3 the text carries the number twice, once plain (3) and once padded (03).
        resultDlg.setBodyText(
            QStringLiteral("Digisense Hand Target %1 (Digissense hand body %2)").arg(n).arg(n, 2, 10, QLatin1Char('0')));
        resultDlg.setTypeText(QStringLiteral("tt_std"));
        accepted = resultDlg.update_and_exec();
    }
    // A zero from the result dialog discards the calibration before the hand geometry link is
    // touched.
    if (!accepted) {
        report(QStringLiteral("calibration discarded"));
        return;
    }
    // Accepting a new body calibration first unlinks any hand geometry from this body. The table
    // cell is blanked even if the controller refused the set.
    if (!m_link.set("digisense hand_geometry_of_body b%.2d none", n))
        report(QStringLiteral("Error ln2399: Unable to deselect handgeometry"));
    setHandText(h, HandGeometry, QString());
    // Only a calibration the controller took is reported applied, logged and
    // made the reference.
    QString reply;
    // Here send reports success as 0, and the reply must match exactly. Otherwise nothing is
    // logged and no reference is set.
    if (m_link.send(&reply, "milvor2 rigidlearn accept_new_calibration %s", bodyText.constData()) != 0
        || reply != QLatin1String("milvor2 ok")) {
        report(QStringLiteral("Error: Unable to accept the new calibration"));
        return;
    }
    report(QStringLiteral("calibration applied"));

    // If the count cannot be read it stays 0, the marker loop is skipped and the log entry gets no
    // marker lines.
    int markers = 0;
    if (!m_link.getCount(&markers, CountLimit::Markers, "rigidlearn new_number_of_marker")) {
        report(QStringLiteral("Error: Unable get the number of marker of the new calibration"));
        markers = 0;
    }
    // Log entry order: header with timestamp, separator, marker count, target type (1.12 and
    // later), one line per marker plus a cylinder line when needed, then the end line.
    appendCalibrationLog(QStringLiteral("#Bodycalibration %1 created %2")
                             .arg(body, BodyCalFile::calibrationLogTimestamp(QDateTime::currentDateTime())));
    appendCalibrationLog(BodyCalFile::calibrationLogSeparator());
    appendCalibrationLog(QStringLiteral("milvor2 set body number_of_marker %1 %2").arg(body).arg(markers));
    QString targetType;
    if (protocolAtLeast(1, 12)) {
        if (!m_link.getText(&targetType, "rigidlearn new_target_type"))
            report(QStringLiteral("Error: Unable get the target type of the new calibration"));
        // The target type line is written even when the query failed.
        appendCalibrationLog(QStringLiteral("milvor2 set body target_type %1 %2").arg(body, targetType));
    }
    // Cylinder values are read only for the two cylinder target types. Before 1.12 the type is
    // never read, so the flag is always false there.
    const bool cylinder = protocolAtLeast(1, 12)
                          && (targetType == QLatin1String("tt_5dof_cyl") || targetType == QLatin1String("tt_2x5dof_cyl"));
    // Markers are numbered from m01 up to the count; a count of 4 queries m01 to m04.
    for (int m = 1; m <= markers; ++m) {
        double xyz[3] = {0, 0, 0};
        // Unlike set and getText, getDoubles signals success with 0. A failed marker is logged as
        // zeros, and the loop goes on with the next one.
        if (m_link.getDoubles(xyz, 3, "rigidlearn new_marker m%02d", m) != 0) {
            report(QStringLiteral("Error: Unable get the marker coordinates of the new calibration"));
            xyz[0] = xyz[1] = xyz[2] = 0;
        }
        appendCalibrationLog(BodyCalFile::calibrationLogMarkerLine(body, m, xyz));
        if (cylinder) {
            double values[4] = {0, 0, 0, 0};
            // Four values per marker, zeroed like the coordinates when the read fails.
            if (m_link.getDoubles(values, 4, "rigidlearn new_marker_cylinder m%02d", m) != 0) {
                report(QStringLiteral("Error: Unable get the cylinder values of the new calibration"));
                values[0] = values[1] = values[2] = values[3] = 0;
            }
            appendCalibrationLog(BodyCalFile::calibrationLogCylinderLine(body, m, values));
        }
    }
    appendCalibrationLog(BodyCalFile::calibrationLogEnd());
    // The reference is set last, after the log entry is complete.
    if (!m_link.set("rigidlearn reference %s", bodyText.constData()))
        report(QStringLiteral("Error: Unable get the new body as reference"));
    // Reloads the accepted body and the cleared geometry link into the page models.
    refreshGeometryModel();
    fillGeometryNames();
    refreshCalibrationStatus();
}

// Throttles the marker count message. It is shown on the first call after a reset, and afterwards
// only when progress has risen by more than 0.05: after 0.30, a call with 0.34 is skipped and one
// with 0.36 updates.
void DigisenseAdministrationDlg::onCalProgress_bc(double progress, double)
{
    if (m_lastProgress != 0.0 && progress - m_lastProgress <= 0.05)
        return;
    int markers = 0;
    // A failed read leaves the message as it is.
    if (!m_link.getInt(&markers, "status number_of_marker"))
        return;
    // Only a CalibrationProgressDlg sender gets the message. m_lastProgress moves only once a
    // message is shown, so a failed read is retried on the next call.
    if (CalibrationProgressDlg *dlg = qobject_cast<CalibrationProgressDlg *>(sender())) {
        dlg->show_custom_message(QStringLiteral("<html><body>") + tr("detected markers of new body:")
                                 + QStringLiteral("<p><center><b><font size=\"20\">") + QString::number(markers)
                                 + QStringLiteral("</font></b></center></p></body></html>"));
        m_lastProgress = progress;
    }
}

// A single file is loaded into the selected hand's body. Several files are handed to the load
// dialog with one body name per hand row, after which every row is resynced from the controller.
void DigisenseAdministrationDlg::on_pushButton_load_bc_clicked()
{
    // Without a selected hand no file is asked for.
    if (currentRow(tableView_selectedHands_bc) < 0)
        return;
    const QStringList files = DigisenseFileDialogs::getOpenFileNames(
        this, tr("Select one or more body calibration file(s)"), m_lastBodyFileDir,
        tr("Digisense body files (digisense*.txt);; All files (*.*)"));
    if (files.isEmpty())
        return;
    // The folder of the first chosen file becomes the start folder next time, for loading and for
    // the save dialog.
    m_lastBodyFileDir = QFileInfo(files.first()).absolutePath();
    const int h = currentRow(tableView_selectedHands_bc);
    const int n = h + 1;
    if (files.size() == 1) {
        // The shared loader takes the path first, then the body.
        m_bodyLoadDlg->loadBodyFile(files.first(), QStringLiteral("digisense b%1").arg(n, 2, 10, QLatin1Char('0')));
        // With one file the geometry link is cleared unconditionally, so the loaded body starts
        // without a hand geometry.
        if (!m_link.set("digisense hand_geometry_of_body b%.2d none", n))
            report(QStringLiteral("Error ln2300: Unable to deselect handgeometry"));
        setHandText(h, HandGeometry, QString());
        QString desc;
        // The name cell shows the description the controller now holds for the body, passed
        // through withoutQuotes; a failed read is only reported.
        if (!m_link.getText(&desc, "body desc digisense b%2.2d", n))
            report(QStringLiteral("Error ln2031: Unable to get description of body"));
        setHandText(h, HandName, withoutQuotes(desc));
    } else {
        // Adds one body name per hand row, b01 up to the row count, for the dialog to map the
        // files onto.
        for (int i = 0; i < m_handModel.rowCount(); ++i)
            m_bodyLoadDlg->addFileName(QStringLiteral("digisense b%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m_bodyLoadDlg->setBodyFiles(files);
        m_bodyLoadDlg->showFiles();
        for (int i = 0; i < m_handModel.rowCount(); ++i) {
            const int b = i + 1;
            QString geometry;
            // A failed read counts as none, so that row's link is left alone.
            if (!m_link.getText(&geometry, "digisense hand_geometry_of_body b%.2d", b)) {
                report(QStringLiteral("Error ln277: Unable to get info handgeometry"));
                geometry = QStringLiteral("none");
            }
            // Only linked rows are unlinked and blanked; rows already at none are not sent a set.
            if (geometry != QLatin1String("none")) {
                if (!m_link.set("digisense hand_geometry_of_body b%.2d none", b))
                    report(QStringLiteral("Error ln2283: Unable to deselect handgeometry"));
                setHandText(i, HandGeometry, QString());
            }
            QString desc;
            if (!m_link.getText(&desc, "body desc digisense b%2.2d", b))
                report(QStringLiteral("Error ln2289: Unable to get description of body"));
            setHandText(i, HandName, withoutQuotes(desc));
        }
    }
    // Both paths end by reloading the geometry model and the calibration status.
    refreshGeometryModel();
    refreshCalibrationStatus();
}

// Configures and shows the shared save dialog. Its folder is read back afterwards, so loading and
// saving share the last folder.
void DigisenseAdministrationDlg::on_pushButton_save_bc_clicked()
{
    const int h = currentRow(tableView_selectedHands_bc);
    // The shared dialog's type filter and preselected label stand for the
    // body class and default description of the older form.
    m_bodySaveDlg->setTypeFilter(QStringLiteral("digisense"));
    // The label uses the hand number, row + 1; with no selected row (-1) it becomes H0.
    m_bodySaveDlg->setSelectedLabel(QStringLiteral("digsense H%1").arg(h + 1));
    m_bodySaveDlg->setLastDirectory(m_lastBodyFileDir);
    m_bodySaveDlg->showBodies();
    m_lastBodyFileDir = m_bodySaveDlg->lastDirectory();
}
