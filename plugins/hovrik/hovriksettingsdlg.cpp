/*
 * Runs the settings dialog's frame. openDialog reads the lock state, the device lists, the number
 * of bodies, the assignments, the target parameters and the option boxes while loaded is false. It
 * then records the opening values and starts a one-second poll for changed radio devices. While
 * loaded is set, the number-of-bodies spin box writes to the controller at once. OK writes the
 * filter, the output format and each shown body's assignment and targets; Cancel writes the
 * opening values back. Both end in closeDialog, which stops the poll and clears loaded.
 */
#include "hovriksettingsdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "checkmodulatedflashdlg.h"
#include "flashintensitytable.h"
#include "hovrikreport.h"
#include "iomanager.h"
#include "ui_hovriksettingsdlg.h"

#include <QSignalBlocker>

#include <cstring>

// The dialog frame: construction, opening, locking, the number of bodies,
// the radio poll and the order of the OK and Cancel steps.

static void initHovrikPictures()
{
    // Kept in a free function outside any namespace. It runs first in the constructor, so
    // ":/lock.png" can be loaded.
    Q_INIT_RESOURCE(hovrikpictures);
}

namespace {
const int PollIntervalMs = 1000;
const int DefaultMaxDevices = 20;
}

HovrikSettingsDlg::HovrikSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent), ui(new Ui::HovrikSettingsDlgClass), connection(io), versions(backendVersions),
      parentWindow(parent)
{
    initHovrikPictures();
    ui->setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    pollTimer.setParent(this);
    pollTimer.setObjectName(QStringLiteral("pollTimer"));
    connect(&pollTimer, &QTimer::timeout, this, &HovrikSettingsDlg::onTimer);
    flashTable.reset(new FlashIntensityTable(connection, versions));
    int maxDevices = 0;
    if (getCount(connection, &maxDevices, CountLimit::Numbered, "hovrik max_number_of_devices") != 0)
        maxDevices = DefaultMaxDevices;
    // One undo slot per possible body; qMax keeps a negative count from becoming a negative size.
    undo.resize(qMax(0, maxDevices));
    readOldOutputFormat();
    setupTables();
    ui->checkBox_6dofFilter->show();
    ui->checkBox_activateMuf->show();
    ui->checkBox_useHeadTarget->show();
    if (protocolAtLeast(1, 12))
        ui->checkBox_6dofFilter->hide();
}

HovrikSettingsDlg::~HovrikSettingsDlg()
{
    delete ui;
}

void HovrikSettingsDlg::report(const QString &text)
{
    hovrikReport(connection, text);
}

bool HovrikSettingsDlg::protocolAtLeast(int major, int minor) const
{
    return versions->protocolVersion >= VersionTriple(major, minor, -1);
}

int HovrikSettingsDlg::update_and_exec()
{
    openDialog();
    return exec();
}

bool HovrikSettingsDlg::isConfigLocked()
{
    // Before protocol 1.9 the configuration is never locked. From 1.9 on, only a successful query
    // answered exactly "no" locks it; a failed query leaves the dialog editable.
    if (!protocolAtLeast(1, 9))
        return false;
    char reply[IOManager::TextSize];
    return connection->getString(reply, "config is_changeable") == 0 && std::strcmp(reply, "no") == 0;
}

void HovrikSettingsDlg::applyLock()
{
    // Locking disables every editing control and all selection. Unlocking re-enables only the spin
    // box, the filter and format boxes, the two tables and OK; the rest are left to the update
    // calls openDialog makes after this.
    QAbstractItemView *tables[] = {ui->tablewidget_assignedHovriks, ui->tablewidget_availableHovriks};
    if (locked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(ui->spinBox_numHovriks), static_cast<QWidget *>(ui->checkBox_6dofFilter),
                           static_cast<QWidget *>(ui->checkBox_oldOutputFormat),
                           static_cast<QWidget *>(ui->checkBox_activateMuf),
                           static_cast<QWidget *>(ui->checkBox_useHeadTarget),
                           static_cast<QWidget *>(ui->pushButton_select),
                           static_cast<QWidget *>(ui->pushButton_deselect),
                           static_cast<QWidget *>(ui->spinBox_syncGroups),
                           static_cast<QWidget *>(ui->horizontalSlider_flashintensity),
                           static_cast<QWidget *>(ui->pushButton_ok)})
            w->setEnabled(false);
        for (QAbstractItemView *t : tables) {
            t->setEnabled(false);
            t->setSelectionMode(QAbstractItemView::NoSelection);
        }
        return;
    }
    // The lock icon gives way to the parent's icon, or to no icon without a parent.
    setWindowIcon(parentWindow ? parentWindow->windowIcon() : QIcon());
    ui->spinBox_numHovriks->setEnabled(true);
    ui->checkBox_6dofFilter->setEnabled(true);
    ui->checkBox_oldOutputFormat->setEnabled(true);
    for (QAbstractItemView *t : tables) {
        t->setEnabled(true);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    ui->pushButton_ok->setEnabled(true);
}

void HovrikSettingsDlg::openDialog()
{
    locked = isConfigLocked();
    applyLock();
    // Below protocol 0.6 the tables are emptied and loaded stays false, so a later Cancel restores
    // nothing.
    if (!protocolAtLeast(0, 6)) {
        report(tr("Error: Version of Lumakam Controller (pv v%1.%2) is to old ")
                   .arg(versions->protocolVersion.major)
                   .arg(versions->protocolVersion.minor));
        ui->tablewidget_assignedHovriks->setRowCount(0);
        ui->tablewidget_availableHovriks->setRowCount(0);
        return;
    }
    if (isRadioAvailable()) {
        ui->label_error->hide();
    } else {
        ui->label_error->setText(tr("<b><font color=red>OXA Radio is not available!</font></b>"));
        ui->label_error->show();
    }
    // With loaded false, the setValue in readNumberOfDevices fires a valueChanged that writes
    // nothing to the controller.
    loaded = false;
    readAvailableDevices();
    readNumberOfDevices();
    readOldOutputFormat();
    resetUndo();
    // Read for numberRead bodies, which readNumberOfDevices has just set.
    flashTable->read(numberRead);
    ui->horizontalSlider_flashintensity->setValue(flashTable->openingPosition());
    readAssignments();
    fillAssignedTable();
    restoreAssignedRow();
    restoreAvailableRow();
    updateSelectEnabled();
    updateDeselectEnabled();
    updateTargetControls();
    readFilter();
    // Each opening value is taken after its box is read; runCancel writes these back.
    openingOldFormat = ui->checkBox_oldOutputFormat->isChecked();
    readMultiUserBox();
    openingMultiUser = ui->checkBox_activateMuf->isChecked();
    readHeadTargetBox();
    openingHeadTarget = ui->checkBox_useHeadTarget->isChecked();
    openingSyncGroups = ui->spinBox_syncGroups->value();
    // Set last, so from here on only the operator's edits write to the controller.
    loaded = true;
    changed = false;
    pollTimer.start(PollIntervalMs);
}

int HovrikSettingsDlg::readMaxNumberOfDevices()
{
    int max = 0;
    // On failure numberRead is reset and 0 is returned, so readNumberOfDevices clamps the count to
    // 0.
    if (getCount(connection, &max, CountLimit::Numbered, "hovrik max_number_of_devices") != 0) {
        report(tr("Error: Unable to get maximum number of Hovriks"));
        numberRead = 0;
        return 0;
    }
    ui->spinBox_numHovriks->setMaximum(max);
    updateMaxLabel();
    return max;
}

void HovrikSettingsDlg::readNumberOfDevices()
{
    const int max = readMaxNumberOfDevices();
    if (getCount(connection, &numberRead, CountLimit::Numbered, "hovrik number_of_devices") != 0) {
        report(tr("Error: Unable to get number of Hovriks"));
        numberRead = 0;
    }
    // A controller reporting 25 bodies with a maximum of 20 shows 20.
    if (numberRead > max)
        numberRead = max;
    ui->spinBox_numHovriks->setValue(numberRead);
    openingNumber = numberRead;
    updateMaxLabel();
}

void HovrikSettingsDlg::updateMaxLabel()
{
    // With maximum 20 and value 20 the red warning shows; any lower value clears it.
    const bool atMaximum = ui->spinBox_numHovriks->value() == ui->spinBox_numHovriks->maximum();
    ui->label_max_error->setText(atMaximum ? tr("<b><font color=red>Max. number of bodies is reached!</font></b>")
                                           : QString());
}

void HovrikSettingsDlg::on_spinBox_numHovriks_valueChanged(int n)
{
    // Ignored while opening or after closing.
    if (!loaded)
        return;
    // Written at once. On failure the tables are not refreshed and changed stays as it was.
    if (connection->setParameter("hovrik number_of_devices %d", n) != 0) {
        report(tr("Error: Unable to set number of Hovriks = %1").arg(n));
        return;
    }
    // Records grow only when the new count exceeds them, e.g. going from 4 to 6; a lower count
    // keeps the existing records.
    if (records.size() < n) {
        growRecords(n);
        readAvailableDevices();
        flashTable->refresh(n);
        updateSliderFromTable();
    }
    flashTable->refresh(n);
    fillAssignedTable();
    restoreAssignedRow();
    updateSelectEnabled();
    updateDeselectEnabled();
    updateTargetControls();
    readHeadTargetBox();
    updateMaxLabel();
    changed = true;
}

void HovrikSettingsDlg::onTimer()
{
    char reply[IOManager::TextSize];
    // Polled every second; a failed query is reported on each tick that it fails.
    if (connection->getString(reply, "hovrik changed_oxawpan_devices") != 0) {
        report(tr("Error: Unable to get changed OXA wpan devices"));
        return;
    }
    // Only an exact "yes" refreshes the device lists, the assignments and the target controls.
    if (std::strcmp(reply, "yes") != 0)
        return;
    readAvailableDevices();
    flashTable->refresh(ui->spinBox_numHovriks->value());
    updateSliderFromTable();
    readAllTargetParameters();
    fillAssignedTable();
    restoreAssignedRow();
    restoreAvailableRow();
    updateSelectEnabled();
    updateDeselectEnabled();
    updateTargetControls();
}

void HovrikSettingsDlg::on_pushButton_ok_clicked()
{
    // Filter and format are written first, then each shown body. The loop stops at the smaller of
    // the spin box value and the record count.
    applyFilter();
    applyOldOutputFormat();
    if (!records.isEmpty()) {
        bool targets = false;
        for (int i = 0; i < ui->spinBox_numHovriks->value() && i < records.size(); ++i) {
            const HovrikAssignment &record = records.at(i);
            applyAssignment(record);
            // Without a common slider position the table shows each body's
            // own intensity, and that is what stays.
            // The one spin box shows the smallest maximum; a body's own
            // number of sync groups changes only when the operator set one.
            const int syncGroups = ui->spinBox_syncGroups->value() != openingSyncGroups
                                       ? ui->spinBox_syncGroups->value()
                                       : record.syncGroups;
            // sliderValid picks the table's intensity at the slider position or the body's own.
            // With sync groups 1 at opening and the spin box set to 3, every shown body gets 3.
            writeTargets(record, syncGroups,
                         sliderValid ? flashTable->intensityAt(i, ui->horizontalSlider_flashintensity->value())
                                     : record.flashIntensity);
            targets = targets || record.hasTargetParameter;
        }
        // One modulated-flash check after the loop, and only when at least one shown body has a
        // target parameter.
        if (targets) {
            CheckModulatedFlashDlg check(this, connection);
            check.checkAndExec();
        }
    }
    // closeDialog runs before done, so the poll stops and a later reject restores nothing.
    closeDialog();
    done(0);
}

void HovrikSettingsDlg::on_pushButton_cancel_clicked()
{
    runCancel();
    closeDialog();
    done(0);
}

void HovrikSettingsDlg::reject()
{
    on_pushButton_cancel_clicked();
}

void HovrikSettingsDlg::runCancel()
{
    // An opening that stopped early (too old a controller) read no opening
    // states: there is nothing to restore, and restoring defaults would
    // switch the controller's MultiUser function off.
    if (!loaded)
        return;
    // When undoBeyondOpeningNumber returns false, the Cancel sequence ends before anything else is
    // written.
    if (!undoBeyondOpeningNumber())
        return;
    // MultiUser and head are restored first, then the number of bodies.
    applyMultiUser(openingMultiUser);
    applyMultiUserHead(openingHeadTarget);
    bool restoreBodies = true;
    // The number is written back only when it changed; if that write fails, the assignments are
    // not restored.
    if (ui->spinBox_numHovriks->value() != openingNumber
        && connection->setParameter("hovrik number_of_devices %d", openingNumber) != 0) {
        report(tr("Error: Unable to reset number of Hovriks = %1").arg(openingNumber));
        restoreBodies = false;
    }
    if (!restoreBodies)
        return;
    // Each opening assignment is written again with the opening sync groups and its body's opening
    // flash intensity.
    for (const HovrikAssignment &record : qAsConst(snapshot)) {
        applyAssignment(record);
        writeTargets(record, openingSyncGroups, flashTable->openingIntensity(record.index));
    }
    ui->spinBox_syncGroups->setValue(openingSyncGroups);
    ui->horizontalSlider_flashintensity->setValue(flashTable->openingPosition());
    ui->checkBox_oldOutputFormat->setChecked(openingOldFormat);
}

void HovrikSettingsDlg::closeDialog()
{
    // Clearing loaded makes a later runCancel return at once and stops the spin box from writing.
    pollTimer.stop();
    records.clear();
    snapshot.clear();
    loaded = false;
}

void HovrikSettingsDlg::resizeEvent(QResizeEvent *event)
{
    // Columns 0 to 3 of the assigned table each get a fifth of its width minus 3: 500 pixels gives
    // 97. Columns 4 and 5 of the available table each get half minus 3: 400 gives 197.
    const int assignedWidth = ui->tablewidget_assignedHovriks->width() / 5 - 3;
    for (int c = 0; c <= 3; ++c)
        ui->tablewidget_assignedHovriks->setColumnWidth(c, assignedWidth);
    const int availableWidth = ui->tablewidget_availableHovriks->width() / 2 - 3;
    ui->tablewidget_availableHovriks->setColumnWidth(4, availableWidth);
    ui->tablewidget_availableHovriks->setColumnWidth(5, availableWidth);
    QDialog::resizeEvent(event);
}

#include "moc_hovriksettingsdlg.cpp"
