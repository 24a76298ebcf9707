// Opening the body adjustment dialog and switching between bodies.

#include "bodyadjustmentdialog.h"

#include "controllercount.h"
#include "backendversions.h"
#include "bodytable.h"
#include "glcanvas.h"
#include "iomanager.h"
#include "xyzwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstring>

namespace {

QByteArray kStandardType() { return QByteArrayLiteral("standard"); }
QByteArray kHovrikType() { return QByteArrayLiteral("hovrik"); }

// Removes every occurrence of the quote character, not only the ones at the ends.
QString withoutQuotes(const char *text, char quote)
{
    QString s = QString::fromLatin1(text);
    s.remove(QLatin1Char(quote));
    return s;
}

// The parameter is passed as an argument to "%s", so any percent signs in it are not read as
// format specifiers. A failed query gives false.
bool answerIs(IOManager *io, const char *expected, const char *parameter)
{
    char value[IOManager::TextSize] = {0};
    return io->getString(value, "%s", parameter) == 0 && std::strcmp(value, expected) == 0;
}

}

// Controllers older than 1.9 are never reported as locked.
bool BodyAdjustmentDialog::queryConfigLocked()
{
    return atLeast(1, 9) && answerIs(io, "no", "config is_changeable");
}

// Controllers older than 0.17 are always treated as having tracking.
bool BodyAdjustmentDialog::isTrackingAvailable()
{
    // A failed query counts as available.
    return !(atLeast(0, 17) && answerIs(io, "no", "tracking available"));
}

// The availability flag is queried first, so a controller without the feature never has the mode
// itself read.
bool BodyAdjustmentDialog::isHovrikMultiUserActive()
{
    return answerIs(io, "yes", "hovrik multiuser_available") && answerIs(io, "yes", "hovrik multiuser");
}

bool BodyAdjustmentDialog::isHovrikMultiUserWithHeadActive()
{
    return answerIs(io, "yes", "hovrik multiuser_with_head_available") && answerIs(io, "yes", "hovrik multiuser_with_head");
}

// The previous state is saved so that restoreHovrikMultiUser can undo the change. The with-head
// mode is switched off before the plain mode, and restore switches them on in the reverse order.
// When plain multi-user is off, nothing is changed, even if the with-head flag was read as active.
void BodyAdjustmentDialog::disableHovrikMultiUser()
{
    multiUserWasActive[0] = isHovrikMultiUserActive();
    multiUserWasActive[1] = isHovrikMultiUserWithHeadActive();
    if (!multiUserWasActive[0])
        return;
    if (multiUserWasActive[1] && io->setParameter("hovrik multiuser_with_head no") != 0)
        report("Error: Unable to deactivate multi user Hovrik with head");
    if (io->setParameter("hovrik multiuser no") != 0)
        report("Error: Unable to deactivate multi user Hovrik");
}

// Both flags are cleared afterwards, so a second call changes nothing.
void BodyAdjustmentDialog::restoreHovrikMultiUser()
{
    if (multiUserWasActive[0]) {
        if (io->setParameter("hovrik multiuser yes") != 0)
            report("Error: Unable to activate multi user Hovrik");
        if (multiUserWasActive[1] && io->setParameter("hovrik multiuser_with_head yes") != 0)
            report("Error: Unable to activate multi user Hovrik with head");
    }
    multiUserWasActive[0] = multiUserWasActive[1] = false;
}

// The number is formatted with two digits, so body 3 is queried as "b03". A failed query counts as
// not calibrated.
bool BodyAdjustmentDialog::isCalibratedBody(const QByteArray &type, int number)
{
    char value[IOManager::TextSize] = {0};
    if (io->getString(value, "body calibrated %s b%2.2d", type.constData(), number) != 0) {
        report("Error: Unable to check body cali info");
        return false;
    }
    return std::strcmp(value, "yes") == 0;
}

// A negative index means the current item. With nothing selected, the result is a
// default-constructed BodyEntryInfo.
BodyEntryInfo BodyAdjustmentDialog::bodyInfoOfItem(int index) const
{
    if (index < 0)
        index = form.body_name->currentIndex();
    if (index < 0)
        return BodyEntryInfo();
    return parseBodyEntry(form.body_name->itemData(index).toString());
}

// All or nothing: the member vectors are only replaced after every marker's position and emission
// have been read. Markers are numbered from 1, and a count of zero returns false without a report.
bool BodyAdjustmentDialog::readBodyMarkers(const QByteArray &type, int number)
{
    int count = 0;
    if (getCount(io, &count, CountLimit::Markers, "body number_of_marker %s b%2.2d", type.constData(), number) != 0) {
        report("Error: Unable to check body marker info");
        return false;
    }
    if (count <= 0)
        return false;
    QVector<bsVector> positions;
    QVector<abcBody::Emission> emissions;
    for (int m = 1; m <= count; ++m) {
        double p[3];
        if (io->getDoubles(p, 3, "body marker %s b%2.2d m%2.2d", type.constData(), number, m) != 0) {
            report("Error: Unable to check body marker info");
            return false;
        }
        double e[4];
        if (io->getDoubles(e, 4, "body marker_emission %s b%2.2d m%2.2d", type.constData(), number, m) != 0) {
            report("Error: Unable to check body marker emission info");
            return false;
        }
        positions.append(bsVector(p[0], p[1], p[2]));
        emissions.append({e[0], e[1], e[2], e[3]});
    }
    bodyMarkerPositions = positions;
    bodyMarkerEmissions = emissions;
    return true;
}

// Lists the standard and hovrik bodies, with types compared ignoring case. If multi-user is still
// active and at least one hovrik device exists, only standard bodies are listed and a red warning
// is shown. The first failed query returns at once and leaves the list partly filled.
void BodyAdjustmentDialog::fillBodyList()
{
    form.body_name->clear();
    bool standardOnly = false;
    if (isHovrikMultiUserActive()) {
        int devices = 0;
        if (getCount(io, &devices, CountLimit::Numbered, "hovrik number_of_devices") != 0)
            report("Error: Unable to get number of hovriks");
        else if (devices != 0)
            standardOnly = true;
    }
    if (standardOnly) {
        form.error_label->setText(tr("<b><font color=red>Multi user should be disabled!</font></b>"));
        form.error_label->show();
    } else {
        form.error_label->clear();
        form.error_label->hide();
    }

    int types = 0;
    if (getCount(io, &types, CountLimit::Numbered, "body number_of_types") != 0) {
        report("Error: Unable to get number of types for body");
        return;
    }
    char text[IOManager::TextSize];
    for (int t = 1; t <= types; ++t) {
        if (io->getString(text, "body type t%2.2d", t) != 0) {
            report("Error: Unable to check body type");
            return;
        }
        const QByteArray typeName(text);
        const QByteArray lower = typeName.toLower();
        if (lower != kStandardType() && (standardOnly || lower != kHovrikType()))
            continue;
        int n = 0;
        if (getCount(io, &n, CountLimit::Numbered, "body number_of_bodies %s", typeName.constData()) != 0) {
            report("Error: Unable to check number of bodies for body");
            return;
        }
        for (int b = 1; b <= n; ++b) {
            if (io->getString(text, "body type_desc %s", typeName.constData()) != 0) {
                report("Error: Unable to check body type description");
                return;
            }
            const QString typeDescription = withoutQuotes(text, '"');
            const bool calibrated = isCalibratedBody(typeName, b);
            // "tt_std" is used for controllers older than 1.12, which are not asked for a target
            // type.
            QString target = QStringLiteral("tt_std");
            if (atLeast(1, 12)) {
                if (io->getString(text, "body target_type %s b%02d", typeName.constData(), b) != 0) {
                    report("Error: Unable to check body target_type");
                    return;
                }
                target = withoutQuotes(text, '\'').trimmed();
            }
            if (io->getString(text, "body desc %s b%2.2d", typeName.constData(), b) != 0) {
                report("Error: Unable to check body description");
                return;
            }
            const QString description = withoutQuotes(text, '"');
            form.body_name->addItem(bodyEntryText(description, typeDescription, b),
                                    bodyEntryData(QString::fromLatin1(typeName), b, calibrated, target));
        }
    }
    // No body is selected after filling, so the user or selectBodyFromMessage has to choose one.
    form.body_name->setCurrentIndex(-1);
}

// The request must match everything before a '|' in the item data. So a request "X" selects data
// "X|..." but not "X1|...". If nothing matches, no body is selected.
void BodyAdjustmentDialog::selectBodyFromMessage()
{
    for (int i = 0; i < form.body_name->count(); ++i) {
        if (form.body_name->itemData(i).toString().startsWith(openRequest + QLatin1Char('|'))) {
            form.body_name->setCurrentIndex(i);
            return;
        }
    }
}

// Prepares per-opening state and runs the dialog modally. The undo and change tables are sized to
// the total number of bodies, for example 5 standard and 2 hovrik give 7 entries indexed by list
// position. Multi-user is disabled before the list is filled, so on success fillBodyList no longer
// restricts it to standard bodies. When opened by a message, the requested body is preselected and
// the chooser is locked.
int BodyAdjustmentDialog::update_and_exec()
{
    m_configLocked = queryConfigLocked();
    if (m_configLocked) {
        setWindowIcon(lockIcon);
        setAllControls(true, true);
    } else {
        setWindowIcon(parentWidget_ ? parentWidget_->windowIcon() : QIcon());
        setEditControls(false, true);
        for (int i = 0; i < form.tabWidget->count(); ++i)
            form.tabWidget->widget(i)->setEnabled(true);
    }
    m_trackingAvailable = isTrackingAvailable();
    if (m_trackingAvailable) {
        form.error_label->clear();
        form.error_label->hide();
        form.reset_view_button->setEnabled(true);
        form.loadBody->setText(tr("Bod&y"));
        form.body_icon->clear();
    } else {
        form.reset_view_button->setEnabled(false);
    }
    markerBackup = MarkerBackup();
    appliedTransforms.clear();
    changedBodies.clear();
    deletedMarker = -1;
    markerDeleted = false;

    int nStandard = 0;
    // 50 and 20 are used for the table sizes only when the count query fails.
    if (getCount(io, &nStandard, CountLimit::Numbered, "body number_of_bodies standard") != 0)
        nStandard = 50;
    int nHovrik = 0;
    if (getCount(io, &nHovrik, CountLimit::Numbered, "body number_of_bodies hovrik") != 0)
        nHovrik = 20;
    appliedTransforms.fill(bsMatrix::identity(), nStandard + nHovrik);
    changedBodies.fill(false, nStandard + nHovrik);

    disableHovrikMultiUser();
    fillBodyList();
    if (!opener.isEmpty()) {
        selectBodyFromMessage();
        form.body_name->setEnabled(false);
        setEditControls(false, false);
    } else {
        form.body_name->setEnabled(true);
        form.body_name->setFocus();
        setEditControls(true, false);
        form.reset_view_button->setEnabled(true);
        form.pos_xyzWidget->setEnabled(true);
        form.ori_xyzWidget->setEnabled(true);
    }
    {
        // The controller is queried outside the lock, and only the store is guarded, because the
        // data thread reads m_shiftBodyIds.
        const bool shift = isHovrikMultiUserWithHeadActive();
        QMutexLocker lock(&dataMutex);
        m_shiftBodyIds = shift;
    }
    updateOnlineCheckbox();
    m_onlineMode = false;
    form.online_checkbox->setChecked(false);
    m_canvas->setOnline(false);
    form.pushButton_due_to_room->setEnabled(false);
    form.pushButton_due_to_room_0->setEnabled(false);
    // Blocks until the dialog closes; online mode always starts switched off.
    return exec();
}

// Sender and request are stored before opening, so that update_and_exec can preselect the body and
// lock the chooser.
void BodyAdjustmentDialog::onReceiveOpenBodyAdjustmentDialog(QString src, QString msg)
{
    opener = src;
    openRequest = msg;
    update_and_exec();
}

// The GUI copies and the data-thread copies are written under one lock. This way receiveData never
// sees the type of one body together with the index of another.
void BodyAdjustmentDialog::setBodyIdentity(const QString &type, int index)
{
    QMutexLocker lock(&dataMutex);
    bodyType = type;
    bodyIndex = index;
    m_liveType = type;
    m_liveIndex = index;
}

// A quality of -1 stops update_track from applying old records to a newly chosen body.
void BodyAdjustmentDialog::resetLiveQualities()
{
    QMutexLocker lock(&dataMutex);
    m_liveBody.quality = -1.0f;
    m_liveHovrik.quality = -1.0f;
}

// In offline mode the saved pose includes the body's rotation, so the next body appears from the
// same viewpoint.
void BodyAdjustmentDialog::saveViewAndResetBody()
{
    m_canvas->setOnline(false);
    savedViewPose = m_onlineMode ? m_canvas->viewPose() : m_canvas->viewPoseWithBodyRotation();
    m_canvas->resetBody();
}

void BodyAdjustmentDialog::loadIntoCanvas()
{
    if (m_canvas->isBodyLoaded())
        saveViewAndResetBody();
    if (m_canvas->loadBody(bodyMarkerPositions, bodyMarkerEmissions)) {
        m_canvas->setViewPose(savedViewPose);
        if (form.online_checkbox->isChecked())
            m_canvas->setOnline(true);
    }
}

void BodyAdjustmentDialog::emptyViewsAfterFailedRead()
{
    // Nothing of the previous body may stay editable under the new name.
    bodyMarkerPositions.clear();
    bodyMarkerEmissions.clear();
    m_table->clear();
    if (m_canvas->isBodyLoaded())
        saveViewAndResetBody();
    setEditControls(true, false);
}

void BodyAdjustmentDialog::update_current_body(int index)
{
    update_current_body(index, true);
}

// The view timer is stopped for the whole switch and restarted on every return path. The apply
// prompt writes to changedBodies[listIndex] before listIndex is updated, so it marks the body
// being left. The identity is stored zero-based, so body 3 gets index 2, to match record.id in
// update_track. Bodies with a cylinder target get every control disabled.
void BodyAdjustmentDialog::update_current_body(int index, bool ask)
{
    viewTimer->stop();
    resetLiveQualities();
    if (index < 0) {
        m_table->clear();
        if (m_canvas->isBodyLoaded()) {
            m_canvas->setOnline(false);
            m_canvas->resetBody();
        }
        form.loadBody->setText(tr("Bod&y"));
        form.body_icon->clear();
        viewTimer->start();
        return;
    }
    if (ask && m_canvas->isBodyLoaded() && m_canvas->isBodyModified()) {
        QMessageBox box(QMessageBox::Warning, tr("Body Adjustment"), tr("Apply the changes?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        if (box.exec() == QMessageBox::Yes && sendBodyTransform())
            changedBodies[listIndex] = true;
    }
    const BodyEntryInfo info = bodyInfoOfItem(index);
    restoreBackupBeforeSwitch(info);
    if (!info.ok) {
        setBodyIdentity(QString(), 0);
        bodyIsCalibrated = false;
        targetType = QStringLiteral("tt_std");
        viewTimer->start();
        return;
    }
    setBodyIdentity(info.type, info.number - 1);
    listIndex = index;
    bodyIsCalibrated = info.calibrated;
    targetType = info.target;
    const QByteArray type = bodyType.toLatin1();

    if (bodyIsCalibrated) {
        const bool cylinder = targetType.endsWith(QLatin1String("_cyl"));
        form.loadBody->setText(cylinder ? tr("<b><font color=gray>Bod&y has cylinder marker!</font></b>") : tr("Bod&y"));
        // UniqueConnection prevents a second connection when switching from one calibrated body to
        // another. For an uncalibrated body, the disconnect below keeps the icon grey.
        connect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this, &BodyAdjustmentDialog::update_room_buttons,
                Qt::UniqueConnection);
        if (!readBodyMarkers(type, info.number)) {
            emptyViewsAfterFailedRead();
            updateOnlineCheckbox();
            form.body_name->setCurrentIndex(index);
            viewTimer->start();
            return;
        }
        m_table->setData(info.number, bodyMarkerPositions, bodyMarkerEmissions);
        loadIntoCanvas();
        setAllControls(m_configLocked || cylinder, false);
        updateOnlineCheckbox();
        form.body_name->setCurrentIndex(index);
    } else {
        form.loadBody->setText(tr("<b><font color=red>Bod&y not calibrated!</font></b>"));
        disconnect(this, &BodyAdjustmentDialog::set_chosen_body_tracked, this, &BodyAdjustmentDialog::update_room_buttons);
        form.body_icon->setPixmap(grey);
        m_table->clear();
        if (m_canvas->isBodyLoaded())
            saveViewAndResetBody();
        setEditControls(true, true);
        updateOnlineCheckbox();
        form.body_name->setCurrentIndex(index);
    }
    viewTimer->start();
}

// Room buttons only change while online, unlocked and with a "tt_std" target. The icon turns green
// or red only when a calibrated body is selected.
void BodyAdjustmentDialog::update_room_buttons(bool status)
{
    if (m_onlineMode && !m_configLocked && targetType == QLatin1String("tt_std")) {
        form.pushButton_due_to_room->setEnabled(status);
        form.pushButton_due_to_room_0->setEnabled(status);
        form.adjust_axes_to_room_button->setEnabled(status);
    }
    if (form.body_name->currentIndex() >= 0 && bodyIsCalibrated)
        form.body_icon->setPixmap(status ? green : red);
}

// The room-based buttons are disabled because they depend on a tracked orientation.
void BodyAdjustmentDialog::leaveOnlineMode()
{
    form.online_checkbox->setChecked(false);
    m_onlineMode = false;
    m_canvas->setOnline(false);
    form.pushButton_due_to_room->setEnabled(false);
    form.pushButton_due_to_room_0->setEnabled(false);
    form.adjust_axes_to_room_button->setEnabled(false);
}

// The timer is paused so that update_track never sees the mode half switched.
void BodyAdjustmentDialog::on_online_checkbox_clicked()
{
    viewTimer->stop();
    if (form.online_checkbox->isChecked()) {
        m_canvas->setOnline(true);
        m_onlineMode = true;
    } else {
        leaveOnlineMode();
    }
    viewTimer->start();
}
