// The "&Apply" step of the target library page: accepted targets are
// calibrated into free bodies of their default body type, raising the number
// of bodies of that type when the operator agrees.

#include "targetlibrary.h"
#include "ui_targetlibrary.h"

#include "backendversions.h"
#include "bodycalibrationdlg.h"
#include "controllertext.h"
#include "iomanager.h"
#include "rigidlearntexts.h"

#include <QMessageBox>
#include <QSet>

using ControllerText::getCount;
using ControllerText::getInt;
using ControllerText::getText;

namespace {

// Builds the controller's word for a body number: "b" plus the number padded to two digits, so 7
// becomes "b07" and 12 stays "b12".
QString bodyWord(int number)
{
    return QStringLiteral("b%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Yes or No, Yes the default; true for Yes.
bool askYesNo(const QString &title, const QString &text, const QString &informativeText)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    box.setInformativeText(informativeText);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

}

// Reads the checked rows and calls try_stop_tracking. It then applies the selected targets per
// body type, in the order of m_bodyTypes, and calls try_start_tracking. Finally it shows one
// summary and resets the progress bar, the selection, the table and the calibrated states, leaving
// Apply disabled.
void TargetLibrary::on_pushButton_apply_clicked()
{
    // By target id: a short name may occur twice in a library.
    QSet<QString> selected;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        QTableWidgetItem *accept = ui->tableWidget->item(row, ColumnAccept);
        QTableWidgetItem *id = ui->tableWidget->item(row, ColumnId);
        // A row lacking either item is skipped, so it never counts as selected.
        if (accept && id && accept->checkState() == Qt::Checked)
            selected.insert(id->text());
    }
    // With nothing checked the method returns here, before tracking is touched.
    if (selected.isEmpty()) {
        report(QStringLiteral("No body to calibrate from target library"));
        return;
    }
    bool allOk = true;
    // A target whose default body type the controller does not list is
    // never sent: it is not calibrated, and the operator is told so.
    int sent = 0;
    m_parentDialog->try_stop_tracking();
    // Each body type with at least one selected target gets one applyTargets call. A selected
    // target whose default type is not a key of m_bodyTypes is matched by no pass and so never
    // adds to sent.
    for (const BodyTypeInfo &type : qAsConst(m_bodyTypes)) {
        QStringList ids;
        for (const LibraryTarget &target : qAsConst(m_targets)) {
            if (target.defaultBodyType == type.typeName && selected.contains(target.id))
                ids.append(target.id);
        }
        sent += ids.size();
        if (!ids.isEmpty() && !applyTargets(type, ids))
            allOk = false;
    }
    // For example, 5 selected with only 3 of a listed type, all applied: sent is 3 < 5, so the
    // summary reports that not all were calibrated.
    if (sent < selected.size())
        allOk = false;
    // Tracking restarts before the message box, also after a failed applyTargets.
    m_parentDialog->try_start_tracking();
    // A sent count of 0 picks the first text whatever allOk is; otherwise allOk chooses between
    // the success text and the retry text.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Milvor2"),
                    sent == 0 ? QStringLiteral("No identified target calibrated: the controller knows none of their "
                                               "body types.")
                    : allOk   ? QStringLiteral("Identified targets calibrated.")
                              : QStringLiteral("Not all identified targets calibrated.\nRetry selecting targets and 'Apply'"),
                    QMessageBox::Ok, this);
    box.exec();
    ui->progressBar->setValue(0);
    ui->checkBox_selectAll->setChecked(false);
    // Called directly because setChecked(false) emits no signal when applyTargets has already
    // unchecked the box.
    on_checkBox_selectAll_stateChanged(Qt::Unchecked);
    update_content_table(currentGroup());
    updateStatusCalibrated();
    ui->pushButton_apply->setEnabled(false);
}

// Writes the type's body count to count and returns how many of those bodies answer calibrated
// "no". A failed count query gives count 0 and a result of 0. A body whose calibrated query fails
// is not counted as free.
int TargetLibrary::countFreeBodies(const BodyTypeInfo &type, int &count)
{
    if (!getCount(m_io, QStringLiteral("body number_of_bodies ") + type.typeName, &count)) {
        count = 0;
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return 0;
    }
    int free = 0;
    // Bodies are numbered from 1 to count, as bodyWord names them.
    for (int b = 1; b <= count; ++b) {
        QString calibrated;
        if (getText(m_io, QStringLiteral("body calibrated %1 %2").arg(type.typeName, bodyWord(b)), &calibrated)
            && calibrated == QLatin1String("no"))
            ++free;
    }
    return free;
}

// Sets oldCount to the body count before any change and count to the count afterwards. It returns
// true at once when enough bodies are free. Otherwise it needs wanted = n + needed - free bodies:
// with 10 bodies, 2 free and 5 needed, wanted is 13, which must not exceed the type's max_
// parameter.
bool TargetLibrary::ensureFreeBodies(const BodyTypeInfo &type, int needed, int &oldCount, int &count)
{
    int n = 0;
    const int free = countFreeBodies(type, n);
    oldCount = count = n;
    if (free >= needed)
        return true;
    int max = 0;
    // A failed maximum query leaves max at 0, so any needed increase is refused with the warning.
    if (!getCount(m_io, QStringLiteral("%1 max_%2").arg(type.typeName, type.countParameter), &max))
        max = 0;
    const int wanted = n + needed - free;
    if (max < wanted) {
        QMessageBox::critical(this, QStringLiteral("Warning"),
                              QStringLiteral("%1 cannot be calibrated. To little space for this process.\n"
                                             "Delete some %2 using the body administration and retry the calibration.")
                                  .arg(type.pluralDescription, type.pluralDescription),
                              QMessageBox::Ok);
        return false;
    }
    // The operator is asked only when the maximum allows wanted.
    const bool increase =
        askYesNo(tr("Target Library"),
                 tr("Number of %1 too small for calibration of %2 %3 from target library.")
                     .arg(type.pluralDescription)
                     .arg(needed)
                     .arg(type.pluralDescription),
                 tr("Do you want to increase the number of %1 to %2?").arg(type.pluralDescription).arg(wanted));
    // Only a failed set returns false; a declined increase carries on with the current count.
    if (increase && !ControllerText::set(m_io, QStringLiteral("%1 %2 %3").arg(type.typeName, type.countParameter).arg(wanted))) {
        report(QStringLiteral("Error: Unable increase the number of %1").arg(type.pluralDescription));
        return false;
    }
    // No: as many targets as there are free bodies are still applied.
    if (!getCount(m_io, QStringLiteral("body number_of_bodies ") + type.typeName, &count)) {
        count = 0;
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return false;
    }
    return true;
}

// Returns true only when every id was calibrated into a body. It scans bodies 1 to count for free
// ones, asks whether to clear stale calibrations, then pairs ids with free bodies in order.
bool TargetLibrary::applyTargets(const BodyTypeInfo &type, const QStringList &ids)
{
    int oldCount = 0;
    int count = 0;
    if (!ensureFreeBodies(type, ids.size(), oldCount, count))
        return false;

    QList<int> freeBodies;
    QStringList unusedNames;
    QList<int> unusedBodies;
    // Any failed calibrated query aborts this type before anything is changed.
    for (int b = 1; b <= count; ++b) {
        const QString body = type.typeName + QLatin1Char(' ') + bodyWord(b);
        QString calibrated;
        if (!getText(m_io, QStringLiteral("body calibrated ") + body, &calibrated)) {
            report(QStringLiteral("Error: Unable to get free slot for body calibration from target library"));
            return false;
        }
        if (atLeast(1, 12)) {
            QString sensor;
            // A failed sensor query returns false without a report.
            if (!getText(m_io, QStringLiteral("body inertial_sensor ") + body, &sensor))
                return false;
            // A body with an inertial sensor keeps its calibration.
            if (sensor != QLatin1String("none"))
                continue;
        }
        if (calibrated == QLatin1String("no")) {
            // A calibrated body at or below oldCount is in use and is never taken.
            freeBodies.append(b);
        } else if (b > oldCount) {
            // Brought back by the increase, still with an old calibration.
            QString desc;
            // A body whose description cannot be read is neither offered nor used.
            if (!getText(m_io, QStringLiteral("body desc ") + body, &desc))
                continue;
            unusedNames.append(RigidlearnText::unusedBodyLabel(desc, b));
            freeBodies.append(b);
            unusedBodies.append(b);
        }
    }

    if (!unusedNames.isEmpty()) {
        const bool several = unusedNames.size() > 1;
        const bool remove = askYesNo(QString(),
                                     (several ? tr("Following bodies have unused calibrations:\n")
                                              : tr("Following body has an unused calibration:\n"))
                                         + unusedNames.join(QStringLiteral("; ")),
                                     several ? tr("Do you want to remove the calibrations?")
                                             : tr("Do you want to remove the calibration?"));
        // Declining undoes the increase made by ensureFreeBodies and calibrates nothing of this
        // type.
        if (!remove) {
            if (count != oldCount
                && !ControllerText::set(m_io, QStringLiteral("%1 %2 %3").arg(type.typeName, type.countParameter).arg(oldCount)))
                report(QStringLiteral("Error: Unable decrease the number of %1 to %2").arg(type.pluralDescription).arg(oldCount));
            return false;
        }
    }

    int done = 0;
    if (!freeBodies.isEmpty()) {
        // Stale calibrations are cleared only here, after the operator agreed. Every cleared body
        // is also in freeBodies.
        clearBodies(unusedBodies, type.typeName);
        // With 4 ids and 3 free bodies the fourth id gets no body, so done stays below ids.size()
        // and the result is false.
        for (int j = 0; j < qMin(ids.size(), freeBodies.size()); ++j) {
            const QString &id = ids.at(j);
            QString answer;
            // A failed name query skips the id uncalibrated, so this type reports failure.
            if (!getText(m_io, QStringLiteral("targetlib target_name ") + id, &answer))
                continue;
            const QString shortName = RigidlearnText::targetShortName(answer);
            // A rejected calibration command abandons the rest of this type's ids.
            if (!ControllerText::commandOk(m_io, QStringLiteral("milvor2 body calibrate_from_targetlib %1 %2 %3")
                                                     .arg(type.typeName, bodyWord(freeBodies.at(j)), id))) {
                report(QStringLiteral("Error: Unable to calibrate body from target library"));
                return false;
            }
            ++done;
            QString tracked;
            // The similarity warning only informs the operator; the target still counts as done.
            if (getText(m_io, QStringLiteral("targetlib target_status_tracked ") + id, &tracked)
                && RigidlearnText::similarityIsBad(tracked)) {
                QMessageBox warning(QMessageBox::Warning, QString(),
                                    QStringLiteral("Found target ") + shortName
                                        + QStringLiteral(" but similarity is bad!\nA re-calibration could be necessary."));
                warning.exec();
            }
        }
    }
    ui->checkBox_selectAll->setChecked(false);
    return done == ids.size();
}

// Empties each body by setting its marker count to 0 and its description to an empty string. Both
// commands are tried even when the first fails, and each failing body gets one report.
void TargetLibrary::clearBodies(const QList<int> &bodies, const QString &typeName)
{
    for (int b : bodies) {
        const QString body = typeName + QLatin1Char(' ') + bodyWord(b);
        const bool markers = ControllerText::set(m_io, QStringLiteral("body number_of_marker %1 0").arg(body));
        const bool desc = ControllerText::set(m_io, QStringLiteral("body desc %1 \"\"").arg(body));
        if (!markers || !desc)
            report(QStringLiteral("Delete %1 body %2 failed").arg(typeName, QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'))));
    }
}
