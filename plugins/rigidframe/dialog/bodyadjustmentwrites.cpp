// What the body adjustment dialog writes to the controller: transforms,
// their discard, marker deletion and restoration, and closing.

#include "bodyadjustmentdialog.h"

#include "backendversions.h"
#include "bodytable.h"
#include "busnames.h"
#include "glcanvas.h"
#include "iomanager.h"
#include "setaxisdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

// Sends the dialog's edits of a body to the controller as command texts and keeps what is needed
// to take them back. A confirmed transform is folded into appliedTransforms for its list entry and
// marked in changedBodies, and reject later sends the inverse for each marked entry. markerBackup,
// markerDeleted and deletedMarker together let Undo, Redo, a body switch and Cancel restore or
// repeat one marker deletion. A command counts as done only when the reply equals kOk. Closing by
// OK or Cancel ends with finishClosing, which asks the opener to reopen.
const char kOk[] = "milvor2 ok";

// The transformation as the controller receives it, rounded as the command
// text rounds it: what it applied is what a discard has to undo.
bsMatrix asSent(const bsMatrix &m)
{
    // QString::number with 'f' rounds as the command's %.3f and %.8f do, so a translation of
    // 12.34567 becomes 12.346 and a rotation entry of 0.123456789 becomes 0.12345679.
    const auto rounded = [](double v, int decimals) { return QString::number(v, 'f', decimals).toDouble(); };
    bsMatrix r = m;
    // Only the top three rows are rounded; the bottom row stays as m has it.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 3) = rounded(m.element(row, 3), 3);
        for (int column = 0; column < 3; ++column)
            r.at(row, column) = rounded(m.element(row, column), 8);
    }
    return r;
}

}

bool BodyAdjustmentDialog::sendBodyTransform()
{
    // The rotation sent is the one of the pose's quaternion.
    const bsMatrix n = asSent(bsPose(m_canvas->bodyInverse()).toMatrix());
    // The controller numbers bodies from 1 while bodyIndex counts from 0, so index 2 is sent as
    // b03.
    const QByteArray command = bodyTransformCommand(bodyType.toLatin1(), bodyIndex + 1, n);
    // The zeroed reply keeps strcmp within an empty string when no reply text is written.
    char reply[IOManager::TextSize] = {0};
    const int result = io->sendCommand(reply, "%s", command.constData());
    // Only a change the controller confirmed may be reverted later.
    if (result != 0 || std::strcmp(reply, kOk) != 0) {
        report("Error: Unable to set body transformation");
        return false;
    }
    // The controller moves the markers by each transformation in turn, so the
    // later one goes on the left: its inverse then restores any order.
    if (listIndex >= 0 && listIndex < appliedTransforms.size())
        appliedTransforms[listIndex] = n * appliedTransforms[listIndex];
    // A saved marker set of this body follows it into the new coordinates,
    // so that Undo and a discard put back the markers as they are now.
    if (!markerBackup.isEmpty() && markerBackup.type == bodyType.toLatin1() && markerBackup.number == bodyIndex + 1)
        for (bsVector &p : markerBackup.positions)
            p = n.transformPoint(p);
    return true;
}

void BodyAdjustmentDialog::on_apply_button_clicked()
{
    // Nothing is sent unless a body is loaded and the canvas holds an unapplied edit; the Apply
    // button is disabled in either case.
    if (m_canvas->isBodyLoaded() && m_canvas->isBodyModified()) {
        char reply[IOManager::TextSize];
        const int index = form.body_name->currentIndex();
        // When supported, tracking is stopped around the transform command and started again after
        // it.
        if (m_trackingAvailable)
            io->sendCommand(reply, "milvor2 tracking stop");
        // changedBodies is set only for a confirmed transform, so a discard sends inverses for
        // those entries alone.
        if (sendBodyTransform() && index >= 0 && index < changedBodies.size())
            changedBodies[index] = true;
        if (m_trackingAvailable)
            io->sendCommand(reply, "milvor2 tracking start");
        // Reloads the body from the controller so the view and table show its markers in the new
        // coordinates.
        update_after_apply(index);
    }
    form.apply_button->setEnabled(false);
}

void BodyAdjustmentDialog::update_after_apply(int index)
{
    // The view timer stays stopped while the body's identity and markers are replaced, and starts
    // again on every path.
    viewTimer->stop();
    resetLiveQualities();
    if (m_canvas->isBodyLoaded() || m_canvas->isBodyModified()) {
        const BodyEntryInfo info = bodyInfoOfItem(index);
        // The list entry carries the number from 1; setBodyIdentity takes it from 0.
        setBodyIdentity(info.type, info.number - 1);
        bodyIsCalibrated = info.calibrated;
        targetType = info.target;
        listIndex = index;
        // On a failed read the views are emptied instead of keeping the previous marker set.
        if (readBodyMarkers(bodyType.toLatin1(), info.number)) {
            m_table->setData(info.number, bodyMarkerPositions, bodyMarkerEmissions);
            loadIntoCanvas();
            setEditControls(false, false);
        } else {
            emptyViewsAfterFailedRead();
        }
        updateOnlineCheckbox();
    }
    viewTimer->start();
}

void BodyAdjustmentDialog::finishClosing()
{
    // opener is cleared after the message, so a second call sends no further reopen request.
    if (!opener.isEmpty()) {
        const QByteArray target = opener.toLatin1();
        io->sendMessage(target.constData(), BusTarget::BodyAdjustmentModule, BusType::Ordinary, BusText::Reopen);
        opener.clear();
    }
    openRequest.clear();
}

void BodyAdjustmentDialog::on_ok_button_clicked()
{
    // OK sends any pending edit first and resets the canvas before the dialog closes.
    if (m_canvas->isBodyLoaded() && m_canvas->isBodyModified()) {
        sendBodyTransform();
        saveViewAndResetBody();
    }
    restoreHovrikMultiUser();
    accept();
    finishClosing();
}

void BodyAdjustmentDialog::reject()
{
    const bool modified = m_canvas->isBodyLoaded() && m_canvas->isBodyModified();
    // A discard is asked for when an earlier transform was confirmed or the current body holds an
    // unapplied edit; No leaves the dialog open and unchanged.
    const bool discard = changedBodies.contains(true) || modified;
    if (discard) {
        QMessageBox box(QMessageBox::Warning, tr("Body Adjustment"), tr("Discard the changes for all bodies?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    // The deleted marker goes back only now that the dialog really closes,
    // and before the transformations are undone: the saved set is in the
    // body's present coordinates and moves back with the others.
    if (markerDeleted && !markerBackup.isEmpty())
        writeMarkerSet(markerBackup);
    markerDeleted = false;
    if (discard) {
        revertAppliedTransforms();
        saveViewAndResetBody();
    }
    restoreHovrikMultiUser();
    QDialog::reject();
    finishClosing();
}

void BodyAdjustmentDialog::revertAppliedTransforms()
{
    // Bounded by both lists so no entry is read beyond the combo box or beyond changedBodies.
    const int n = qMin(changedBodies.size(), form.body_name->count());
    for (int i = 0; i < n; ++i) {
        if (!changedBodies.at(i))
            continue;
        const BodyEntryInfo info = bodyInfoOfItem(i);
        if (!info.ok)
            continue;
        // A body number below 1 stops the whole revert, so later entries get no inverse.
        if (info.number < 1) {
            report("Error: Wrong body ID. Cannot discard changes");
            return;
        }
        // The inverse of the stored product undoes every confirmed transform of this entry in one
        // command: A then B is stored as B*A, whose inverse inverse(A)*inverse(B) takes off B
        // first.
        const bsMatrix k = appliedTransforms.at(i).rigidInverse();
        const QByteArray command = bodyTransformCommand(info.type.toLatin1(), info.number, k);
        char reply[IOManager::TextSize] = {0};
        const int result = io->sendCommand(reply, "%s", command.constData());
        // A failed send ends the loop, while a reply other than kOk is only reported and the next
        // body is still tried.
        if (result != 0) {
            report("Error: Unable to set body transformation");
            return;
        }
        if (std::strcmp(reply, kOk) != 0)
            report("Error: Unable to set body transformation");
    }
}

// ---- Markers ----------------------------------------------------------------

bool BodyAdjustmentDialog::canDeleteMarker() const
{
    const int selected = m_canvas->selectedMarkerId();
    // Requires the atLeast(1, 17) check, a body identity and at least five markers, so a deletion
    // leaves four or more; selected must name an existing marker.
    return atLeast(1, 17) && bodyIndex >= 0 && !bodyType.isEmpty() && m_canvas->markerCount() >= 5 && selected >= 0
           && selected < m_canvas->markerCount();
}

void BodyAdjustmentDialog::onCanDeleteMarker()
{
    form.pushButton_deleteMarker->setEnabled(canDeleteMarker());
}

void BodyAdjustmentDialog::on_pushButton_deleteMarker_clicked()
{
    deleteSelectedMarker();
}

void BodyAdjustmentDialog::deleteSelectedMarker()
{
    // The same checks as the button's, repeated so a direct call cannot delete past them.
    if (!canDeleteMarker())
        return;
    QMessageBox box(QMessageBox::Question, tr("Milvor2"), tr("Delete selected marker?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        return;
    const int selected = m_canvas->selectedMarkerId();
    // The full set is saved before the deletion, in the body's current coordinates;
    // sendBodyTransform moves it along with later transforms of this body.
    markerBackup.type = bodyType.toLatin1();
    markerBackup.number = bodyIndex + 1;
    markerBackup.positions = bodyMarkerPositions;
    markerBackup.emissions = bodyMarkerEmissions;
    // deletedMarker keeps the index from 0 so Redo can send the same deletion again.
    deletedMarker = selected;
    sendDeleteMarker(selected);
    // Re-reads the body so the canvas and table lose the deleted marker.
    update_current_body(listIndex, true);
    form.undo_button->setEnabled(true);
    markerDeleted = true;
}

void BodyAdjustmentDialog::sendDeleteMarker(int marker)
{
    char reply[IOManager::TextSize] = {0};
    const QByteArray type = bodyType.toLatin1();
    // Body and marker go out numbered from 1 with two digits: bodyIndex 2 and marker 4 give b03
    // m05.
    if (io->sendCommand(reply, "milvor2 body delete_marker %s b%02d m%02d", type.constData(), bodyIndex + 1, marker + 1) != 0
        || std::strcmp(reply, kOk) != 0)
        report("Error: Unable to delete marker of body");
}

void BodyAdjustmentDialog::writeMarkerSet(const MarkerBackup &set)
{
    const char *type = set.type.constData();
    // The count is set first and its failure writes no markers; failures of single markers or
    // emissions are reported and the loop goes on.
    if (io->setParameter("body number_of_marker %s b%2.2d %d", type, set.number, int(set.positions.size())) != 0) {
        report("Error: Unable to set body number of marker");
        return;
    }
    // Emissions are written only when atLeast(1, 12) holds and some record is non-zero; m < size
    // guards a shorter emissions list.
    const bool emissions = atLeast(1, 12) && hasEmissions(set.emissions);
    for (int m = 0; m < set.positions.size(); ++m) {
        const bsVector &p = set.positions.at(m);
        if (io->setParameter("body marker %s b%2.2d m%2.2d %.3f %.3f %.3f", type, set.number, m + 1, p.x, p.y, p.z) != 0)
            report("Error: Unable to set body marker values");
        if (emissions && m < set.emissions.size()) {
            const abcBody::Emission &e = set.emissions.at(m);
            if (io->setParameter("body marker_emission %s b%2.2d m%2.2d %.3f %.3f %.3f %.3f", type, set.number, m + 1,
                                 e.ex, e.ey, e.ez, e.openingAngle) != 0)
                report("Error: Unable to set body marker emission");
        }
    }
}

void BodyAdjustmentDialog::restoreBackupBeforeSwitch(const BodyEntryInfo &next)
{
    // A deletion is undone on its own body before another body is shown, so
    // that no later Undo or Cancel writes one body's markers into another.
    if (markerBackup.isEmpty())
        return;
    // Switching to the same body keeps the backup, so Undo still works there.
    if (next.ok && next.type.toLatin1() == markerBackup.type && next.number == markerBackup.number)
        return;
    if (markerDeleted)
        writeMarkerSet(markerBackup);
    // The backup is dropped even when no deletion is pending, ending Undo and Redo of it.
    markerBackup = MarkerBackup();
    markerDeleted = false;
    deletedMarker = -1;
}

void BodyAdjustmentDialog::on_undo_button_clicked()
{
    // Without a saved set, Undo goes to the canvas's own edit history.
    if (markerBackup.isEmpty()) {
        m_canvas->undo();
        return;
    }
    bodyMarkerPositions = markerBackup.positions;
    bodyMarkerEmissions = markerBackup.emissions;
    // Writes the whole saved set back, so the marker count and order return to their state before
    // the deletion.
    writeMarkerSet(markerBackup);
    m_canvas->loadBody(bodyMarkerPositions, bodyMarkerEmissions);
    // deletedMarker stays set, so Redo can repeat the deletion.
    form.undo_button->setEnabled(false);
    form.redo_button->setEnabled(true);
    markerDeleted = false;
}

void BodyAdjustmentDialog::on_redo_button_clicked()
{
    if (deletedMarker < 0) {
        m_canvas->redo();
        return;
    }
    sendDeleteMarker(deletedMarker);
    // Cleared so a later Redo goes to the canvas history instead of deleting again.
    deletedMarker = -1;
    update_current_body(listIndex, true);
    form.redo_button->setEnabled(false);
    markerDeleted = true;
}

// ---- One-click edits ----------------------------------------------------------

void BodyAdjustmentDialog::afterEdit()
{
    // Each one-click edit changes only the canvas; nothing reaches the controller until Apply or
    // OK, and the table is refilled from the canvas's marker infos.
    form.apply_button->setEnabled(true);
    m_table->setData(m_canvas->markerInfos());
}

void BodyAdjustmentDialog::set_origin_to_marker()
{
    m_canvas->setOriginToMarker();
    afterEdit();
}

void BodyAdjustmentDialog::on_set_origin_cog_button_clicked()
{
    m_canvas->set_origin_to_cog();
    afterEdit();
}

void BodyAdjustmentDialog::set_axis()
{
    m_setAxisDialog->exec();
    afterEdit();
}

void BodyAdjustmentDialog::on_adjust_axes_to_room_button_clicked()
{
    // The room-based alignments do nothing outside online mode.
    if (!m_onlineMode)
        return;
    m_canvas->setParallelAxes();
    afterEdit();
}

void BodyAdjustmentDialog::on_pushButton_due_to_body_clicked()
{
    m_canvas->alignAxesToBody();
    afterEdit();
}

void BodyAdjustmentDialog::on_pushButton_due_to_room_clicked()
{
    if (!m_onlineMode)
        return;
    m_canvas->alignAxesToRoomAtCog();
    afterEdit();
}

void BodyAdjustmentDialog::on_pushButton_due_to_room_0_clicked()
{
    if (!m_onlineMode)
        return;
    m_canvas->alignAxesToRoomAtMarker();
    afterEdit();
}
