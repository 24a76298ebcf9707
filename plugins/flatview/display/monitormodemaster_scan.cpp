// The monitor master's reflex scan, area edit mode, area deletion and
// camera actions.

#include "monitormodemaster.h"

#include "controllercount.h"
#include "busnames.h"
#include "calibrationprogressdlg.h"
#include "cameranode.h"
#include "iomanager.h"
#include "monitormodewidget.h"
#include "monitormodewindow.h"
#include "monitortexts.h"
#include "reflexscanresultdlg.h"
#include "skipareas.h"
#include "startreflexscanwidget.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <algorithm>
#include <cstring>

void MonitorModeMaster::informationBox(const QString &title, const QString &text)
{
    QMessageBox::information(this, title, text);
}

// Both conditions must hold: the call must succeed and the reply must be exactly "milvor2 ok". On
// false, the edit-mode toggle leaves its mode unchanged; the deletion flow reports the failure and
// carries on.
bool MonitorModeMaster::stopMeasurement()
{
    // An error reply is a reply too: only "milvor2 ok" stopped it.
    char reply[IOManager::TextSize] = "";
    return m_io->sendCommand(reply, "milvor2 tracking stop") == 0 && std::strcmp(reply, "milvor2 ok") == 0;
}

// Covers both the tab nodes and the most-active nodes. A reflex scan disables them while its
// result dialog is open, and finishReflexScan enables them again.
void MonitorModeMaster::setNodesEnabled(bool enabled)
{
    for (CameraNode *node : qAsConst(m_tabNodes))
        node->setEnabled(enabled);
    for (CameraNode *node : qAsConst(m_mostActiveNodes))
        node->setEnabled(enabled);
}

// Only tab nodes are checked, because edit mode begins and ends area editing on tab nodes alone.
// The result decides whether leaving edit mode asks about changes.
bool MonitorModeMaster::anyAreasModified() const
{
    return std::any_of(m_tabNodes.cbegin(), m_tabNodes.cend(), [](CameraNode *node) { return node->areasModified(); });
}

// ---------------------------------------------------------------------------
// Reflex scan

bool MonitorModeMaster::isStaticReflexScanActive()
{
    // True only while runCalibration runs inside startReflexScan.
    return m_staticReflexScanActive;
}

void MonitorModeMaster::onStartReflexScan()
{
    // The cached flag is also what the normal-mode area deletions test, so it reflects the last
    // time a scan was requested.
    m_configurationLocked = isConfigurationLocked();
    if (m_configurationLocked) {
        informationBox(QStringLiteral("Milvor2"), QStringLiteral("Function is not available due to locked configuration. "
                                                                 "\nUnlock by using Milvor2 -> Configurations."));
        return;
    }
    startReflexScan();
}

void MonitorModeMaster::startReflexScan()
{
    // A master without a main window owns no nodes or dialogs, so it ignores the scan.
    if (!m_full)
        return;
    // Reset first, so a scan that ends early never inherits an earlier scan's choice to restart
    // tracking.
    m_measuringBeforeScan = false;
    char value[IOManager::TextSize] = "";
    // A failed query and the answer "no" both stop here. Any other answer lets the scan go ahead.
    if (m_io->getString(value, "cal available reflex_scan") != 0 || std::strcmp(value, "no") == 0) {
        reportError(QStringLiteral("static reflex scan not available"));
        return;
    }
    CalibrationProgressDlg progress(m_io, this, m_versions, false);
    reportError(QStringLiteral("static reflex scan started"));
    // Tracking is stopped for the calibration. The flag lets finishReflexScan restart it only if
    // it was running before.
    if (statusIsMea()) {
        m_measuringBeforeScan = true;
        sendCommand("milvor2 tracking stop");
    }
    m_staticReflexScanActive = true;
    const int result = progress.runCalibration("reflex_scan");
    m_staticReflexScanActive = false;
    // A zero result is taken as a cancel: nothing is read or shown, and the nodes stay enabled.
    if (result == 0) {
        reportError(QStringLiteral("static reflex scan canceled"));
        return;
    }

    // The count is bounded by the camera count and both node lists, so at(i) stays in range. For
    // example, 4 cameras, 4 tab nodes and 3 most-active nodes give 3.
    const int cameras = std::min(m_cameraCount, int(std::min(m_tabNodes.size(), m_mostActiveNodes.size())));
    for (int i = 0; i < cameras; ++i) {
        m_tabNodes.at(i)->readScannedAreas();
        m_mostActiveNodes.at(i)->readScannedAreas();
    }
    for (int i = 0; i < cameras; ++i) {
        m_tabNodes.at(i)->setShowScannedAreas(true);
        m_mostActiveNodes.at(i)->setShowScannedAreas(true);
    }
    // One entry is kept per camera index. finishReflexScan switches suppression back on only where
    // the entry is true.
    m_suppressionBeforeScan.clear();
    for (int i = 0; i < cameras; ++i) {
        CameraNode *tab = m_tabNodes.at(i);
        CameraNode *mostActive = m_mostActiveNodes.at(i);
        mostActive->setScanAreasShown(mostActive->staticSkipOn());
        if (tab->staticSkipOn()) {
            tab->setScanAreasShown(true);
            // Suppression is switched off on the controller while the scan is reviewed. Cameras
            // are numbered from one, so index 0 is sent as "c01".
            m_io->setParameter("camera static_reflex_skip c%02d no", i + 1);
            m_suppressionBeforeScan.append(true);
        } else {
            m_suppressionBeforeScan.append(false);
        }
    }
    // Tracking runs again, so the views show live frames under the scanned areas while the result
    // dialog is open.
    if (!isMeasuring())
        sendCommand("milvor2 tracking start");
    setNodesEnabled(false);
    // The main window is told the display is locked. finishReflexScan sends the matching unlock.
    m_io->sendMessage(BusTarget::MainWindow, BusSender::MonitorModeMaster, BusType::DisplayLocked, "");
    // The dialog is parented to the master and kept until finishReflexScan schedules its deletion.
    m_resultDialog = new ReflexScanResultDlg(m_io, this);
    m_resultDialog->update_and_exec();
}

void MonitorModeMaster::acceptReflexScan()
{
    finishReflexScan(true);
}

void MonitorModeMaster::rejectReflexScan()
{
    finishReflexScan(false);
}

void MonitorModeMaster::finishReflexScan(bool accepted)
{
    // deleteLater rather than delete, and the pointer is cleared, so a second finish skips the
    // dialog. The steps below still run.
    if (m_resultDialog) {
        // Its own signal handling may still be running.
        m_resultDialog->deleteLater();
        m_resultDialog = nullptr;
    }
    m_io->sendMessage(BusTarget::MainWindow, BusSender::MonitorModeMaster, BusType::DisplayUnlocked, "");
    setNodesEnabled(true);
    // Suppression is restored with tracking stopped, then tracking is started again. The same
    // stop, change and start pattern is used throughout this file.
    if (isMeasuring())
        sendCommand("milvor2 tracking stop");
    const int cameras = std::min(m_cameraCount, int(std::min(m_tabNodes.size(), m_mostActiveNodes.size())));
    for (int i = 0; i < cameras; ++i) {
        // The list may be shorter than the camera count if cameras were added since the scan
        // began.
        if (i < m_suppressionBeforeScan.size() && m_suppressionBeforeScan.at(i)) {
            m_tabNodes.at(i)->setScanAreasShown(false);
            m_io->setParameter("camera static_reflex_skip c%02d yes", i + 1);
        }
        // Most-active nodes only showed scan areas where suppression was on, so they are hidden
        // unconditionally.
        m_mostActiveNodes.at(i)->setScanAreasShown(false);
    }
    if (!isMeasuring())
        sendCommand("milvor2 tracking start");

    // On reject, the scanned areas are hidden and tracking ends in the state it had before the
    // scan: stopped, then restarted only if m_measuringBeforeScan.
    if (!accepted) {
        reportError(QStringLiteral("static reflex scan discarded"));
        for (int i = 0; i < cameras; ++i) {
            m_tabNodes.at(i)->setShowScannedAreas(false);
            m_mostActiveNodes.at(i)->setShowScannedAreas(false);
        }
        if (isMeasuring())
            sendCommand("milvor2 tracking stop");
        if (m_measuringBeforeScan && !isMeasuring())
            sendCommand("milvor2 tracking start");
        return;
    }
    reportError(QStringLiteral("static reflex scan applied"));
    if (isMeasuring())
        sendCommand("milvor2 tracking stop");
    for (int i = 0; i < cameras; ++i) {
        char value[IOManager::TextSize] = "";
        // Only cameras whose suppression reads "yes" after the restore above accept their scanned
        // areas. The command's reply is not checked.
        if (m_io->getString(value, "camera static_reflex_skip c%02d", i + 1) == 0 && std::strcmp(value, "yes") == 0) {
            char reply[IOManager::TextSize] = "";
            m_io->sendCommand(reply, "milvor2 set camera accept_scanned_areas c%02d", i + 1);
        }
        m_tabNodes.at(i)->setShowScannedAreas(false);
        m_mostActiveNodes.at(i)->setShowScannedAreas(false);
    }
    // The area helper is refreshed after the controller has taken the scanned areas.
    m_skipAreas->onUpdateAll();
    if (m_measuringBeforeScan)
        sendCommand("milvor2 tracking start");
}

// ---------------------------------------------------------------------------
// Edit mode

void MonitorModeMaster::toggle_edit_mode()
{
    if (!m_full)
        return;
    // Marks this toggle's own tracking stop, so measurementStopped does not handle it as a stop
    // from outside.
    m_editModeSwitching = true;
    const int nodes = std::min(m_cameraCount, int(m_tabNodes.size()));
    if (!m_editMode) {
        // The scan action's state is saved on entry and put back when leaving, or when a
        // measurement stop from outside ends edit mode.
        if (m_scanWidget)
            m_savedScanActionState = m_scanWidget->startReflexScanAction()->isEnabled();
        // Edit mode is entered only while the status reads "mea". Otherwise the mode stays off,
        // and finishEditModeToggle unchecks the action again.
        if (statusIsMea()) {
            if (!stopMeasurement()) {
                reportError(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
            } else {
                for (int i = 0; i < nodes; ++i) {
                    // Each tab node starts its area edit before its edit mode is switched on.
                    m_tabNodes.at(i)->beginAreaEdit();
                    m_tabNodes.at(i)->setEditMode(true);
                }
                sendCommand("milvor2 tracking start");
                m_editMode = true;
            }
        }
        finishEditModeToggle();
        return;
    }

    if (anyAreasModified()) {
        const QMessageBox::StandardButton answer =
            QMessageBox::question(this, tr("Milvor2"), tr("Static reflex suppression: \nAccept changes?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        // Cancel, or closing the box, keeps edit mode. The action is checked again to match.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            m_editAction->setChecked(true);
            finishEditModeToggle();
            return;
        }
        // Yes saves the edited areas. No restores the controller's static suppression on each
        // node.
        const bool save = answer == QMessageBox::Yes;
        // Leaving also needs a running measurement: when the status is not "mea", m_editMode stays
        // true.
        if (statusIsMea()) {
            if (!stopMeasurement()) {
                reportError(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
            } else {
                for (int i = 0; i < nodes; ++i) {
                    if (save)
                        m_tabNodes.at(i)->saveAreas();
                    else
                        m_tabNodes.at(i)->restoreStaticReflexSkip();
                    m_tabNodes.at(i)->setEditMode(false);
                }
                // The area helper is refreshed only when areas were saved.
                if (save)
                    m_skipAreas->onUpdateAll();
                sendCommand("milvor2 tracking start");
                m_editMode = false;
            }
        }
    } else if (statusIsMea()) {
        if (!stopMeasurement()) {
            reportError(QStringLiteral("Warning: Unable to stop measurement and set suppression areas"));
        } else {
            // A wait cursor is shown while the nodes restore, and is always removed before
            // tracking starts.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            for (int i = 0; i < nodes; ++i) {
                m_tabNodes.at(i)->restoreStaticReflexSkip();
                m_tabNodes.at(i)->setEditMode(false);
            }
            QApplication::restoreOverrideCursor();
            sendCommand("milvor2 tracking start");
            m_editMode = false;
        }
    }
    // This restore runs on every path except Cancel, including refused stops.
    if (m_scanWidget)
        m_scanWidget->startReflexScanAction()->setEnabled(m_savedScanActionState);
    finishEditModeToggle();
}

// The windows, the edit action and the help entry are synchronised with m_editMode whatever the
// toggle achieved.
void MonitorModeMaster::finishEditModeToggle()
{
    // The flag covers this toggle's own stop; a refused stop must not leave
    // it set for the next stop from outside.
    m_editModeSwitching = false;
    for (MonitorModeWindow *window : qAsConst(m_tabWindows))
        window->setEditMode(m_editMode);
    m_editAction->setChecked(m_editMode);
    m_helpAction->setVisible(m_editMode);
}

// Also called from measurementStopped, where it needs neither a measurement nor a tracking
// restart.
void MonitorModeMaster::save_change_leave_edit_mode()
{
    const int nodes = std::min(m_cameraCount, int(m_tabNodes.size()));
    for (int i = 0; i < nodes; ++i) {
        m_tabNodes.at(i)->saveAreas();
        m_tabNodes.at(i)->setEditMode(false);
    }
}

void MonitorModeMaster::reject_change_leave_edit_mode()
{
    const int nodes = std::min(m_cameraCount, int(m_tabNodes.size()));
    for (int i = 0; i < nodes; ++i) {
        m_tabNodes.at(i)->restoreStaticReflexSkip();
        m_tabNodes.at(i)->setEditMode(false);
    }
}

void MonitorModeMaster::measurementStopped()
{
    if (!m_full)
        return;
    // Both polls stop with every measurement stop, whatever the edit state.
    m_statusTimer.stop();
    m_mostActiveTimer.stop();
    // Only a stop from outside ends edit mode here; the toggle's own stop is excluded by
    // m_editModeSwitching.
    if (m_editMode && !m_editModeSwitching) {
        if (anyAreasModified()) {
            const QMessageBox::StandardButton answer =
                QMessageBox::warning(m_mainWindow, tr("Milvor2"), tr("Static reflex suppression is changed. \nSave changes?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            if (answer == QMessageBox::Yes)
                save_change_leave_edit_mode();
            else
                reject_change_leave_edit_mode();
        }
        reject_change_leave_edit_mode();
        // Edit mode ends whatever the answer. The action, the help entry and the windows follow.
        m_editMode = false;
        m_editAction->setChecked(false);
        m_helpAction->setVisible(false);
        for (MonitorModeWindow *window : qAsConst(m_tabWindows))
            window->setEditMode(false);
    }
    m_editModeSwitching = false;
    if (m_scanWidget)
        m_scanWidget->startReflexScanAction()->setEnabled(m_savedScanActionState);
    // Display marks are cleared on every measurement stop of a full master.
    clearDisplayMarks();
}

// Tracking is stopped first, so measurementStopped runs its edit-mode exit. Tracking is then
// restarted, but only if nothing else already restarted it.
void MonitorModeMaster::leaveEditModeAtShutdown()
{
    if (!m_editMode)
        return;
    if (isMeasuring())
        sendCommand("milvor2 tracking stop");
    measurementStopped();
    if (!isMeasuring())
        sendCommand("milvor2 tracking start");
}

void MonitorModeMaster::shutdownMonitor()
{
    if (!m_full)
        return;
    // Preferences are written before the views stop.
    writePreferences();
    m_mostActiveWindow->stopView();
    for (MonitorModeWindow *window : qAsConst(m_tabWindows))
        window->stopView();
    clearDisplayMarks();
}

// ---------------------------------------------------------------------------
// Area deletion

void MonitorModeMaster::delete_all_areas_for_all_enabled_cams()
{
    // The same menu entry works on local node items in edit mode, and on the controller otherwise.
    if (m_editMode)
        delete_all_areas_for_all_enabled_cams_in_edit_mode();
    else
        delete_all_areas_for_all_enabled_cams_in_normal_mode();
}

void MonitorModeMaster::delete_all_areas_for_one_cam()
{
    if (m_editMode)
        delete_all_areas_for_one_cam_in_edit_mode();
    else
        delete_all_areas_for_one_cam_in_normal_mode();
}

// Only the node items are removed and marked modified. The controller changes when edit mode is
// left with a save. A failed count query does nothing.
void MonitorModeMaster::delete_all_areas_for_all_enabled_cams_in_edit_mode()
{
    int cameras = 0;
    if (getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0)
        return;
    for (int i = 0; i < cameras && i < m_tabNodes.size(); ++i) {
        m_tabNodes.at(i)->removeAreaItems();
        m_tabNodes.at(i)->setAreasModified(true);
    }
}

void MonitorModeMaster::delete_all_areas_for_one_cam_in_edit_mode()
{
    // Missing-camera nodes have no areas to delete.
    if (!m_contextNode || m_contextNode->sourceKind() == CameraNode::MissingCamera)
        return;
    const int index = m_contextNode->cameraIndex();
    if (index >= 0 && index < m_tabNodes.size()) {
        m_tabNodes.at(index)->removeAreaItems();
        m_tabNodes.at(index)->setAreasModified(true);
        return;
    }
    QMessageBox::warning(this, tr("Error deleting reflex suppression areas"),
                         tr("Wrong camera is selected. Procedure cannot be executed"));
}

// A failed query on has_static_reflex_skip gives false. A failed read of static_reflex_skip counts
// as on. Otherwise its value decides: "no" gives false.
bool MonitorModeMaster::suppressionActiveForDeletion(int camera)
{
    bool value = false;
    if (m_io->getBool(&value, "camera has_static_reflex_skip c%02d", camera) != 0)
        return false;
    bool on = false;
    return m_io->getBool(&on, "camera static_reflex_skip c%02d", camera) != 0 || on;
}

void MonitorModeMaster::delete_all_areas_for_all_enabled_cams_in_normal_mode()
{
    // Uses the lock flag cached by the last scan request, and returns silently when locked.
    if (m_configurationLocked)
        return;
    int cameras = 0;
    // A failed camera count is treated as zero cameras, which leads to the "No camera" box below.
    if (getCount(m_io, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0)
        cameras = 0;
    QList<int> active;
    for (int c = 1; c <= cameras; ++c) {
        if (suppressionActiveForDeletion(c))
            active.append(c);
    }
    if (active.isEmpty()) {
        informationBox(tr("Static Reflex Suppression"),
                       tr("No camera has static reflex suppression activated.\nPlease activate it before running this "
                          "procedure"));
        return;
    }
    // Per-camera counts that fail add nothing. For example, cameras 1 and 3 with 2 and 0 areas
    // give 2, so the question is asked.
    int areas = 0;
    for (int c : qAsConst(active)) {
        int n = 0;
        if (getCount(m_io, &n, CountLimit::Areas, "camera number_of_areas c%02d", c) == 0)
            areas += n;
    }
    if (areas < 1) {
        informationBox(QStringLiteral("Static Reflex Suppression"),
                       QStringLiteral("No reflex suppression areas defined.\nNothing to delete"));
        return;
    }
    if (QMessageBox::question(this, tr("Warning"), tr("Delete all reflex suppression areas of all cameras?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    deleteAreasInNormalMode(active);
}

void MonitorModeMaster::delete_all_areas_for_one_cam_in_normal_mode()
{
    if (m_configurationLocked || !m_contextNode || m_contextNode->sourceKind() == CameraNode::MissingCamera)
        return;
    // The node's index is zero-based; the controller numbers cameras from one.
    const int c = m_contextNode->cameraIndex() + 1;
    if (!suppressionActiveForDeletion(c)) {
        informationBox(tr("Static Reflex Suppression"),
                       tr("Static reflex suppression is not active.\nPlease activate it before running this procedure"));
        return;
    }
    int count = 0;
    // A failed count is reported, then treated as zero, so the "No areas" box follows.
    if (getCount(m_io, &count, CountLimit::Areas, "camera number_of_areas c%02d", c) != 0) {
        reportError(QStringLiteral("Error: Unable to get info about number of reflex suppression areas of cam c%1")
                        .arg(MonitorTexts::twoDigits(c)));
        count = 0;
    }
    if (count < 1) {
        informationBox(tr("Static Reflex Suppression"),
                       tr("No areas defined for camera c%1. Nothing to delete").arg(MonitorTexts::twoDigits(c)));
        return;
    }
    if (QMessageBox::question(this, tr("Warning"), tr("Delete all reflex suppression areas of camera c%1?").arg(MonitorTexts::twoDigits(c)),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    deleteAreasInNormalMode({c});
}

void MonitorModeMaster::deleteAreasInNormalMode(const QList<int> &cameras)
{
    // A refused stop is reported, but the areas are still deleted.
    const bool measuring = statusIsMea();
    if (measuring && !stopMeasurement())
        reportError(QStringLiteral("Error: Unable to stop measurement before deleting all reflex suppression areas."));
    for (int c : cameras) {
        // Setting a camera's area count to 0 deletes all of its areas.
        if (m_io->setParameter("camera number_of_areas c%02d 0", c) != 0)
            reportError(QStringLiteral("Error: Unable to delete reflex suppression areas of camera c%1").arg(MonitorTexts::twoDigits(c)));
    }
    m_skipAreas->onUpdateAll();
    // Tracking is restarted only if it was running before, and the restart must be answered with
    // "milvor2 ok".
    if (measuring) {
        char reply[IOManager::TextSize] = "";
        if (m_io->sendCommand(reply, "milvor2 tracking start") != 0 || std::strcmp(reply, "milvor2 ok") != 0)
            reportError(QStringLiteral("Error: Unable to start measurement after deleting all reflex suppression areas."));
    }
}

// ---------------------------------------------------------------------------
// Camera actions

void MonitorModeMaster::toggleStaticReflexSuppression()
{
    // Acts only while the status reads "mea". The node toggles its suppression and redraws its
    // quads.
    if (!m_contextNode || !statusIsMea())
        return;
    m_contextNode->toggleStaticReflexSkip();
    m_contextNode->rebuildStaticQuads();
}

void MonitorModeMaster::toggleUpsideDown()
{
    if (!m_contextNode || m_contextNode->sourceKind() == CameraNode::MissingCamera)
        return;
    // The quads are redrawn even when the measurement is not running; the flip below needs a
    // measurement.
    m_contextNode->rebuildStaticQuads();
    if (!statusIsMea())
        return;
    const int c = m_contextNode->cameraIndex() + 1;
    sendCommand("milvor2 tracking stop");
    char value[IOManager::TextSize] = "";
    // Only a successful read of "yes" counts as upside down. A failed read sets "yes".
    const bool on = m_io->getString(value, "camera display_upside_down c%02d", c) == 0 && std::strcmp(value, "yes") == 0;
    m_io->setParameter("camera display_upside_down c%02d %s", c, on ? "no" : "yes");
    sendCommand("milvor2 tracking start");
}

void MonitorModeMaster::toggleBlinking()
{
    // Display marks need protocol minor 15 or later.
    if (!protocolAtLeast(15) || !m_contextNode || m_contextNode->sourceKind() == CameraNode::MissingCamera)
        return;
    const int index = m_contextNode->cameraIndex();
    // An index beyond the list counts as unmarked, so the first toggle marks the camera.
    const bool on = index < m_displayMarks.size() && m_displayMarks.at(index);
    setDisplayMark(index, !on);
}

void MonitorModeMaster::setDisplayMark(int cameraIndex, bool on)
{
    if (cameraIndex < 0)
        return;
    // At most one camera stays marked: every marked camera is cleared on the controller first.
    for (int i = 0; i < m_displayMarks.size(); ++i) {
        if (m_displayMarks.at(i)) {
            m_io->setParameter("camera display_mark c%02d no", i + 1);
            m_displayMarks[i] = false;
        }
    }
    // The list grows as needed. For example, index 3 with size 1 grows to size 4, and the new
    // entries are unmarked.
    while (m_displayMarks.size() <= cameraIndex)
        m_displayMarks.append(false);
    m_displayMarks[cameraIndex] = on;
    if (on)
        m_io->setParameter("camera display_mark c%02d yes", cameraIndex + 1);
}

void MonitorModeMaster::clearDisplayMarks()
{
    if (!protocolAtLeast(15))
        return;
    // One parameter clears every camera on the controller. The local list keeps its size with all
    // entries set to false.
    m_io->setParameter("camera display_mark all no");
    for (int i = 0; i < m_displayMarks.size(); ++i)
        m_displayMarks[i] = false;
}
