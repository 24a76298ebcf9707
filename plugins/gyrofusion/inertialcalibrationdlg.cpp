/*
 * Builds the inertial sensor calibration dialog: a table with one row per active body that has an
 * inertial sensor, with Calibrate and Accept check columns, a warmup bar, a run progress bar and
 * the run buttons. refresh checks the controller protocol, the configuration lock, inertial
 * availability, hybrid bodies and the room calibration, then fills the table and starts the
 * one-second warmup timer if warmup is running. Calibrate tells the controller yes or no for each
 * row's sensor and starts the run; the 200 ms measure timer then calls do_measure, which fills in
 * residuals and opens Accept cells until the controller's status reads "none" or "err". Apply
 * accepts each ticked sensor and lists the ones that succeeded in InertialCalibrationResultDlg.
 * The calibrateAllActive and acceptAllActive flags keep the "all" check box handlers idle while
 * the code itself unticks those boxes.
 */
#include "inertialcalibrationdlg.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllercount.h"
#include "gyrofusionresources.h"
#include "gyrofusiontexts.h"
#include "iomanager.h"
#include "sensorbars.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rich-text wrapper that makes label_error text bold and red.
const char RedOpen[] = "<b><font color=red>";
const char RedClose[] = "</font></b>";

// Shared button setup with a 22 px maximum height; only Exit passes autoDefault true.
QPushButton *calibrationButton(QWidget *parent, const char *name, const QString &text, const QString &help,
                               bool autoDefault)
{
    QPushButton *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setWhatsThis(help);
    button->setMaximumHeight(22);
    button->setAutoDefault(autoDefault);
    return button;
}

QFrame *sunkenLine(QWidget *parent)
{
    QFrame *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// parentWidget is kept so showAvailability can borrow its window icon when the configuration is
// not locked.
InertialCalibrationDlg::InertialCalibrationDlg(IOManager *ioManager, QWidget *parent,
                                               BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), parentWidget(parent), backendVersions(backendVersions)
{
    initGyrofusionResources();
    setObjectName(QStringLiteral("InertialCalibrationDialog"));
    setWindowTitle(tr("Inertial Sensor Calibration"));
    resize(860, 410);
    setMinimumSize(520, 350);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *top = new QHBoxLayout;
    progressBar_warmup = new TemperatureBar(this);
    progressBar_warmup->setObjectName(QStringLiteral("progressBar_warmup"));
    progressBar_warmup->setFormat(tr("Warmup is running %p% ..."));
    progressBar_warmup->setValue(0);
    progressBar_warmup->setAlignment(Qt::AlignCenter);
    progressBar_warmup->setMinimumWidth(200);
    // The warmup bar stays hidden until refresh finds a warmup running.
    progressBar_warmup->hide();
    checkBox_calibrateAll = new QCheckBox(tr("calibrate all"), this);
    checkBox_calibrateAll->setObjectName(QStringLiteral("checkBox_calibrateAll"));
    checkBox_calibrateAll->setWhatsThis(tr("Calibrate all sensors"));
    // "calibrate all" starts checked and "accept all" unchecked; only their handlers and the
    // itemChanged rules change them afterwards.
    checkBox_calibrateAll->setChecked(true);
    checkBox_acceptAll = new QCheckBox(tr("accept a&ll"), this);
    checkBox_acceptAll->setObjectName(QStringLiteral("checkBox_acceptAll"));
    checkBox_acceptAll->setWhatsThis(tr("Accept all identified targets"));
    top->addWidget(progressBar_warmup);
    top->addStretch();
    top->addWidget(checkBox_calibrateAll);
    top->addWidget(checkBox_acceptAll);
    layout->addLayout(top);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    layout->addWidget(tableWidget);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setFormat(tr("Calibrating %p%..."));
    progressBar->setAlignment(Qt::AlignCenter);
    // Zeroes the run bar and hides its text until a run starts.
    resetProgress();
    layout->addWidget(progressBar);
    QHBoxLayout *buttons = new QHBoxLayout;
    pushButton_calibrate = calibrationButton(this, "pushButton_calibrate", tr("&Calibrate"), tr("Start the calibration"), false);
    // Calibrate, Cancel and Apply start disabled; showAvailability and the run handlers enable
    // them.
    pushButton_calibrate->setEnabled(false);
    pushButton_cancel = calibrationButton(this, "pushButton_cancel", tr("Cancel"), tr("Stop the calibration"), false);
    pushButton_cancel->setEnabled(false);
    pushButton_apply = calibrationButton(this, "pushButton_apply", tr("&Apply"),
                                         tr("Accept all identified and selected body geometries"), false);
    pushButton_apply->setEnabled(false);
    buttons->addWidget(pushButton_calibrate);
    buttons->addWidget(pushButton_cancel);
    buttons->addStretch();
    buttons->addWidget(pushButton_apply);
    layout->addLayout(buttons);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    layout->addWidget(sunkenLine(this));
    QHBoxLayout *bottom = new QHBoxLayout;
    pushButton_help = calibrationButton(this, "pushButton_help", tr("&Help"), tr("Open a help dialog"), false);
    // Exit is the only auto-default button.
    pushButton_exit = calibrationButton(this, "pushButton_exit", tr("E&xit"), tr("Discard changes and close the dialog"), true);
    bottom->addWidget(pushButton_help);
    bottom->addStretch();
    bottom->addWidget(pushButton_exit);
    layout->addLayout(bottom);
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));
    layout->addWidget(label_error);

    tableWidget->setColumnCount(ColumnCount);
    tableWidget->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Name"), tr("Residual [deg]"),
                                            tr("Calibrate"), tr("Accept")});
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    // Indexed by the column constants: Name stretches, the two check columns keep a fixed width
    // and the rest fit their contents.
    const QHeaderView::ResizeMode modes[ColumnCount] = {
        QHeaderView::ResizeToContents, QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
        QHeaderView::Stretch, QHeaderView::ResizeToContents, QHeaderView::Fixed, QHeaderView::Fixed};
    for (int c = 0; c < ColumnCount; ++c)
        tableWidget->horizontalHeader()->setSectionResizeMode(c, modes[c]);
    // The vendor column is hidden, but fillSensorTable still fills it and Apply still copies it
    // into the result dialog.
    tableWidget->setColumnHidden(ColumnVendor, true);

    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    sensorIcon = QIcon(QStringLiteral(":/inertial_en"));
    absentIcon = QIcon(QStringLiteral(":/inertial_dis"));
    // measure polls a running calibration every 200 ms; warmup polls the warmup every second.
    measure.setInterval(200);
    warmup.setInterval(1000);
    connect(&measure, &QTimer::timeout, this, &InertialCalibrationDlg::do_measure);
    connect(&warmup, &QTimer::timeout, this, &InertialCalibrationDlg::warmup_update);
    // Binds the on_* slots by object name, including the table's itemChanged and the check boxes'
    // stateChanged handlers.
    QMetaObject::connectSlotsByName(this);
}

InertialCalibrationDlg::~InertialCalibrationDlg()
{
    warmup.stop();
}

// --- controller access -----------------------------------------------------------

void InertialCalibrationDlg::report(const QString &text)
{
    // Does nothing without an ioManager; the text is sent as Latin-1.
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

// Returns false for a missing ioManager or a nonzero result and then leaves *value untouched; on
// success the last byte is forced to zero so fromLatin1 stops inside the buffer.
bool InertialCalibrationDlg::getText(const QString &parameter, QString *value)
{
    char reply[IOManager::TextSize] = {0};
    if (!ioManager || ioManager->getString(reply, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    reply[IOManager::TextSize - 1] = '\0';
    *value = QString::fromLatin1(reply);
    return true;
}

// Like getText: *value is written only on success.
bool InertialCalibrationDlg::getFlag(const QString &parameter, bool *value)
{
    bool v = false;
    if (!ioManager || ioManager->getBool(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool InertialCalibrationDlg::getFraction(const QString &parameter, double *value)
{
    double v = 0;
    if (!ioManager || ioManager->getDouble(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

// True only when there is an ioManager and setParameter returns 0.
bool InertialCalibrationDlg::setValue(const QString &text)
{
    return ioManager && ioManager->setParameter("%s", text.toLatin1().constData()) == 0;
}

bool InertialCalibrationDlg::command(const QString &text, QString *reply)
{
    char buffer[IOManager::TextSize] = {0};
    if (!ioManager || ioManager->sendCommand(buffer, "%s", text.toLatin1().constData()) != 0)
        return false;
    buffer[IOManager::TextSize - 1] = '\0';
    *reply = QString::fromLatin1(buffer);
    return true;
}

bool InertialCalibrationDlg::protocolAtLeast(int minor) const
{
    // False without backendVersions; otherwise compares against version 1.minor with -1 as the
    // third part, so protocolAtLeast(12) needs at least 1.12.
    return backendVersions && backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

// --- availability ------------------------------------------------------------------

bool InertialCalibrationDlg::isConfigLocked()
{
    QString reply;
    // Locked only with protocol 1.9 or later and a reply of exactly "no"; a failed read counts as
    // unlocked.
    return protocolAtLeast(9) && getText(QStringLiteral("config is_changeable"), &reply) && reply == QLatin1String("no");
}

bool InertialCalibrationDlg::isInertialAvailable()
{
    QString reply;
    // Available only with protocol 1.12 or later and a reply of exactly "yes".
    return protocolAtLeast(12) && getText(QStringLiteral("inertial available"), &reply) && reply == QLatin1String("yes");
}

bool InertialCalibrationDlg::hasHybridBody()
{
    int n = 0;
    // A failed count counts as zero sensors, so the method returns false.
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0)
        n = 0;
    for (int i = 1; i <= n; ++i) {
        QString id, body;
        // A sensor whose ID cannot be read produces a message box and is skipped, and the loop
        // goes on with the next one.
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', i), &id)) {
            QMessageBox::information(this, tr("Information"), tr("Could not get informations of sensor %1").arg(i),
                                     QMessageBox::Ok);
            continue;   // nothing to ask about it
        }
        // An unreadable body counts as "none"; the first sensor that has any other body makes the
        // method return true.
        if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body))
            body = QStringLiteral("none");
        if (body != QLatin1String("none"))
            return true;
    }
    return false;
}

bool InertialCalibrationDlg::isWarmupRunning()
{
    QString reply;
    // A failed read is reported and counts as "not running".
    if (!getText(QStringLiteral("inertial warmup"), &reply)) {
        report(QStringLiteral("Could not get warmup status"));
        return false;
    }
    return reply == QLatin1String("yes");
}

double InertialCalibrationDlg::readWarmupStatus()
{
    double status = 0;
    // A failed read is reported and gives 0, which refresh treats as not warmed up.
    if (!getFraction(QStringLiteral("inertial warmup_status"), &status)) {
        report(QStringLiteral("Could not get warmup status"));
        return 0;
    }
    return status;
}

void InertialCalibrationDlg::showAvailability(bool ok, const QString &text)
{
    // With the lock set, the lock icon is shown and all seven controls are disabled before
    // label_error is touched. Otherwise ok clears the error, enables Calibrate, the table and
    // "accept all", and re-checks "calibrate all", while Apply and the run bar stay disabled; not
    // ok shows the text in red and disables all seven.
    QWidget *controls[] = {pushButton_calibrate, pushButton_apply, pushButton_cancel, checkBox_acceptAll,
                           checkBox_calibrateAll, progressBar, tableWidget};
    if (locked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : controls)
            w->setEnabled(false);
        return;
    }
    setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    if (ok) {
        label_error->clear();
        label_error->hide();
        pushButton_calibrate->setEnabled(true);
        tableWidget->setEnabled(true);
        checkBox_acceptAll->setEnabled(true);
        checkBox_calibrateAll->setChecked(true);
        pushButton_apply->setEnabled(false);
        progressBar->setEnabled(false);
        return;
    }
    label_error->setText(RedOpen + text + RedClose);
    label_error->show();
    for (QWidget *w : controls)
        w->setEnabled(false);
}

// --- the table ----------------------------------------------------------------------

QString InertialCalibrationDlg::sensorOf(int row) const
{
    // The device cell shows only the third word of the ID; the full sensor ID used in controller
    // calls is stored under Qt::UserRole.
    const QTableWidgetItem *item = tableWidget->item(row, ColumnDeviceId);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool InertialCalibrationDlg::isChecked(int row, int column) const
{
    const QTableWidgetItem *item = tableWidget->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

void InertialCalibrationDlg::fillSensorTable()
{
    // Blocking itemChanged while rows are built keeps the selection rules from running on rows
    // that are not finished.
    const QSignalBlocker block(tableWidget);
    tableWidget->setRowCount(0);
    int count = 0;
    // A failed count counts as zero bodies, giving an empty table and no hybrid calibration found.
    if (getCount(ioManager, &count, CountLimit::Numbered, "standard number_of_bodies") != 0)
        count = 0;
    bool found = false;
    // Bodies are numbered from 1. Inactive bodies, and those whose flag cannot be read, are
    // skipped. An unreadable sensor or description aborts the whole fill, which keeps the rows
    // built so far and leaves hybridCalibrationFound at its previous value.
    for (int b = 1; b <= count; ++b) {
        const QString bodyId = QStringLiteral("standard ") + GyroText::wireKey('b', b);
        bool active = false;
        if (!getFlag(QStringLiteral("body active ") + bodyId, &active)) {
            report(QStringLiteral("Could not get information body %1 is active").arg(bodyId));
            active = false;
        }
        if (!active)
            continue;
        QString id;
        if (!getText(QStringLiteral("body inertial_sensor ") + bodyId, &id)) {
            report(QStringLiteral("Could not get sensor of body: ") + bodyId);
            return;
        }
        const QStringList words = GyroText::idWords(id);
        // A sensor "none" or an ID of fewer than three words is skipped; words 0, 1 and 2 are the
        // vendor key, the model key and the device text.
        if (id == QLatin1String("none") || words.size() < 3)
            continue;
        QString name;
        if (!getText(QStringLiteral("body desc ") + bodyId, &name)) {
            report(QStringLiteral("Could not get description of body: ") + bodyId);
            return;
        }
        name = GyroText::withoutDoubleQuotes(name);
        // A body without a description gets a name built from its key with the 'b' characters
        // removed.
        if (name.isEmpty())
            name = QStringLiteral("%1 body %2").arg(QStringLiteral("standard"), GyroText::wireKey('b', b).remove(QLatin1Char('b')));
        const int row = tableWidget->rowCount();
        tableWidget->insertRow(row);
        QTableWidgetItem *device = new QTableWidgetItem(GyroText::withoutSingleQuotes(words.at(2)));
        device->setData(Qt::UserRole, id);
        tableWidget->setItem(row, ColumnDeviceId, device);
        bool present = false;
        if (!getFlag(QStringLiteral("inertial sensor_present ") + id, &present)) {
            report(QStringLiteral("Error ln751: Unable to get informations of sensor"));
            present = false;
        }
        // An absent sensor's cells are selectable but not enabled, so they appear greyed, and the
        // device cell gets the absent icon.
        const Qt::ItemFlags shown = present ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsSelectable;
        device->setFlags(shown);
        device->setIcon(present ? sensorIcon : absentIcon);
        QString vendor, model;
        // When the vendor or model description cannot be read, the raw ID word is shown instead.
        if (!getText(QStringLiteral("inertial sensor_vendor_desc ") + words.at(0), &vendor))
            vendor = words.at(0);
        if (!getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(words.at(0), words.at(1)), &model))
            model = words.at(1);
        const QStringList texts = {GyroText::withoutDoubleQuotes(vendor), GyroText::withoutDoubleQuotes(model), name,
                                   QString()};
        // texts is indexed by c - ColumnVendor, so this needs Vendor, Model, Name and Residual to
        // be consecutive columns in that order; the residual starts empty.
        for (int c = ColumnVendor; c <= ColumnResidual; ++c) {
            QTableWidgetItem *item = new QTableWidgetItem(texts.at(c - ColumnVendor));
            item->setFlags(shown);
            tableWidget->setItem(row, c, item);
        }
        QString handEye;
        if (!getText(QStringLiteral("inertial sensor_handeye ") + id, &handEye)) {
            report(QStringLiteral("Could not get hybrid calibration of sensor: ") + id);
            // The half-built row would meet later steps without its cells.
            tableWidget->removeRow(row);
            return;
        }
        QTableWidgetItem *calibrate = new QTableWidgetItem;
        // Only a sensor whose hand-eye reply is not "none" counts as found; its Calibrate cell is
        // checkable and ticked only if the sensor is present, otherwise it is disabled and
        // unticked.
        if (handEye != QLatin1String("none")) {
            found = true;
            calibrate->setFlags(present ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::NoItemFlags);
            calibrate->setCheckState(present ? Qt::Checked : Qt::Unchecked);
        } else {
            calibrate->setCheckState(Qt::Unchecked);
            calibrate->setFlags(Qt::NoItemFlags);
        }
        tableWidget->setItem(row, ColumnCalibrate, calibrate);
        // Accept starts closed with no flags; showResidual opens it when a residual arrives.
        QTableWidgetItem *accept = new QTableWidgetItem;
        accept->setCheckState(Qt::Unchecked);
        accept->setFlags(Qt::NoItemFlags);
        tableWidget->setItem(row, ColumnAccept, accept);
        tableWidget->setRowHeight(row, 20);
    }
    hybridCalibrationFound = found;
}

bool InertialCalibrationDlg::refresh()
{
    {
        // The inner scope lifts the signal block before the availability checks run.
        const QSignalBlocker block(tableWidget);
        tableWidget->clearContents();
        tableWidget->setRowCount(0);
    }
    resetProgress();
    progressBar_warmup->setValue(0);
    progressBar_warmup->hide();
    // The lock is read first so that every showAvailability call below sees the current value.
    locked = isConfigLocked();
    if (!protocolAtLeast(12)) {
        showAvailability(false, tr("This controller does not support hybrid sensors - please update your controller"));
        return false;
    }
    inertialAvailable = isInertialAvailable();
    if (!inertialAvailable) {
        showAvailability(false, tr("Hybrid tracking is not available"));
        return false;
    }
    hybridBodyAvailable = hasHybridBody();
    if (!hybridBodyAvailable) {
        showAvailability(false, tr("No hybrid body is available"));
        return false;
    }
    QString calibration;
    // A failed read leaves calibration empty, which is not "no", so the refresh carries on.
    if (!getText(QStringLiteral("cal available inertial_gyro"), &calibration))
        report(QStringLiteral("Could not get calibration information"));
    if (calibration == QLatin1String("no")) {
        showAvailability(false, tr("No valid room calibration"));
        return false;
    }
    fillSensorTable();
    const bool ok = hybridCalibrationFound;
    showAvailability(ok, ok ? QString() : tr("No active body with hybrid calibration found"));
    // When a warmup is running, the bar is shown, updated at once through warmup_update while the
    // timer is still stopped, and then polled every second.
    if (isWarmupRunning()) {
        progressBar_warmup->show();
        resetProgress();
        warmup_update();
        warmup.start();
    }
    // Below 0.95 this warning replaces whatever text showAvailability left in label_error.
    if (readWarmupStatus() < 0.95 && hybridCalibrationFound) {
        label_error->setText(RedOpen + tr("Not all sensors have been warmed up, to get a valid calibration please start the warmup!") + RedClose);
        label_error->show();
    }
    return true;
}

int InertialCalibrationDlg::update_and_exec()
{
    // The dialog runs even when refresh fails; the controls are then disabled with the reason
    // shown.
    refresh();
    return exec();
}

void InertialCalibrationDlg::warmup_update()
{
    // While the warmup runs, or on a call made before the timer starts, the bar shows status times
    // 100 limited to -1..1000, so 0.42 shows 42. Once the running timer sees the warmup finished,
    // it stops, hides the bar and does a full refresh.
    if (isWarmupRunning() || !warmup.isActive()) {
        double status = 0;
        if (!getFraction(QStringLiteral("inertial warmup_status"), &status)) {
            report(QStringLiteral("Error: Unable to get warmup status"));
            return;   // the bar keeps its value
        }
        progressBar_warmup->setValue(int(qBound(-1.0, status * 100.0, 1000.0)));
        return;
    }
    warmup.stop();
    progressBar_warmup->hide();
    refresh();
}

// --- selection rules ------------------------------------------------------------------

void InertialCalibrationDlg::on_checkBox_calibrateAll_stateChanged(int state)
{
    // Returns early while the code itself is unticking the box in on_tableWidget_itemChanged.
    if (!calibrateAllActive)
        return;
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        QTableWidgetItem *cell = tableWidget->item(r, ColumnCalibrate);
        // Cells with no flags (disabled Calibrate cells) are left as they are.
        if (cell && cell->flags() != Qt::NoItemFlags)
            cell->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    }
}

void InertialCalibrationDlg::on_checkBox_acceptAll_stateChanged(int state)
{
    if (!acceptAllActive)
        return;
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        QTableWidgetItem *cell = tableWidget->item(r, ColumnAccept);
        if (!cell || cell->flags() == Qt::NoItemFlags)
            continue;
        // Ticking "accept all" ticks only the open Accept cells whose Calibrate cell is ticked;
        // unticking clears every open Accept cell.
        if (state == Qt::Checked) {
            if (isChecked(r, ColumnCalibrate))
                cell->setCheckState(Qt::Checked);
        } else {
            cell->setCheckState(Qt::Unchecked);
        }
    }
}

void InertialCalibrationDlg::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    // While a run is active (Cancel enabled), changes to cells are ignored, so the changes
    // do_measure and showResidual make do not move the "all" boxes or the buttons.
    if (!item || pushButton_cancel->isEnabled())
        return;
    if (item->column() == ColumnAccept) {
        // Unticking one Accept cell unticks "accept all" with its flag cleared, so the box's
        // handler returns early instead of clearing every row.
        if (item->checkState() != Qt::Checked) {
            acceptAllActive = false;
            checkBox_acceptAll->setChecked(false);
            acceptAllActive = true;
        }
        updateApplyButton();
    } else if (item->column() == ColumnCalibrate) {
        if (item->checkState() != Qt::Checked) {
            calibrateAllActive = false;
            checkBox_calibrateAll->setChecked(false);
            calibrateAllActive = true;
        }
        updateCalibrateButton();
    }
}

void InertialCalibrationDlg::updateApplyButton()
{
    bool any = false;
    // Apply is enabled when at least one open Accept cell is ticked; the loop stops at the first
    // match.
    for (int r = 0; r < tableWidget->rowCount() && !any; ++r) {
        const QTableWidgetItem *cell = tableWidget->item(r, ColumnAccept);
        any = cell && cell->checkState() == Qt::Checked && cell->flags() != Qt::NoItemFlags;
    }
    pushButton_apply->setEnabled(any);
}

void InertialCalibrationDlg::updateCalibrateButton()
{
    bool any = false;
    for (int r = 0; r < tableWidget->rowCount() && !any; ++r)
        any = isChecked(r, ColumnCalibrate);
    pushButton_calibrate->setEnabled(any);
}

// --- the run -----------------------------------------------------------------------------

void InertialCalibrationDlg::on_pushButton_calibrate_clicked()
{
    resetProgress();
    anySensorSelected = false;
    lastProgress = 0;
    sensorsInCalibration = 0;
    // Blocking signals keeps the colour, text and flag changes below from reaching
    // on_tableWidget_itemChanged.
    const QSignalBlocker block(tableWidget);
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        const QString id = sensorOf(r);
        if (isChecked(r, ColumnCalibrate)) {
            // Each row's sensor is told yes or no; the first failure aborts with the earlier rows
            // already set and the buttons unchanged.
            if (!setValue(QStringLiteral("inertial sensor_gyro_calibrate %1 yes").arg(id))) {
                report(QStringLiteral("Could not set calibration of sensor: ") + id);
                return;
            }
            // Yellow marks a sensor in the run, and the residual is emptied because do_measure
            // takes an empty residual cell as "no result yet".
            tableWidget->item(r, ColumnDeviceId)->setBackground(Qt::yellow);
            tableWidget->item(r, ColumnResidual)->setText(QString());
            anySensorSelected = true;
            tableWidget->item(r, ColumnAccept)->setFlags(Qt::NoItemFlags);
            ++sensorsInCalibration;
        } else {
            if (!setValue(QStringLiteral("inertial sensor_gyro_calibrate %1 no").arg(id))) {
                report(QStringLiteral("Could not set calibration of sensor: ") + id);
                return;
            }
            tableWidget->item(r, ColumnDeviceId)->setBackground(Qt::transparent);
        }
    }
    // With nothing ticked, no start command is sent.
    if (!anySensorSelected)
        return;
    QString reply;
    // A failed command leaves reply empty, so the check below also returns.
    if (!command(QStringLiteral("milvor2 cal inertial_gyro start"), &reply))
        report(QStringLiteral("Could not start calibration of sensor"));
    if (reply != QLatin1String("milvor2 ok")) {
        // The controller did not accept the start: the count is zeroed, the timer is not started
        // and the buttons stay as they are.
        sensorsInCalibration = 0;
        return;
    }
    // Enabling Cancel also puts on_tableWidget_itemChanged and closeEvent into run mode.
    pushButton_cancel->setEnabled(true);
    progressBar->setEnabled(true);
    pushButton_apply->setEnabled(false);
    pushButton_calibrate->setEnabled(false);
    pushButton_exit->setEnabled(false);
    progressBar->setTextVisible(true);
    measure.start();
}

void InertialCalibrationDlg::resetProgress()
{
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
}

void InertialCalibrationDlg::showResidual(int row, double residual)
{
    // Green marks a finished sensor. The residual cell is shown with four decimals and the Accept
    // cell is opened. With "accept all" checked the cell is ticked at once, with acceptAllActive
    // cleared while that happens.
    tableWidget->item(row, ColumnDeviceId)->setBackground(Qt::green);
    QTableWidgetItem *cell = new QTableWidgetItem(QString::number(residual, 'f', 4));
    cell->setFlags(Qt::ItemIsEnabled);
    tableWidget->setItem(row, ColumnResidual, cell);
    QTableWidgetItem *accept = tableWidget->item(row, ColumnAccept);
    accept->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    if (checkBox_acceptAll->isChecked()) {
        acceptAllActive = false;
        accept->setCheckState(Qt::Checked);
        acceptAllActive = true;
    }
}

void InertialCalibrationDlg::resetRowColours()
{
    for (int r = 0; r < tableWidget->rowCount(); ++r)
        if (QTableWidgetItem *item = tableWidget->item(r, ColumnDeviceId))
            item->setBackground(Qt::transparent);
}

void InertialCalibrationDlg::do_measure()
{
    // Nothing to poll outside a run. The status is read once per tick before the rows, and an
    // unreadable status counts as "none", which ends the run below.
    if (sensorsInCalibration == 0)
        return;
    QString status;
    if (!getText(QStringLiteral("status active"), &status))
        status = QStringLiteral("none");
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        if (!isChecked(r, ColumnCalibrate))
            continue;
        const QString id = sensorOf(r);
        QString marked;
        // Rows not ticked, or whose sensor the controller no longer marks "yes", are skipped.
        if (!getText(QStringLiteral("inertial sensor_gyro_calibrate ") + id, &marked) || marked != QLatin1String("yes"))
            continue;
        double progress = 0;
        if (!getFraction(QStringLiteral("inertial sensor_gyro_progress ") + id, &progress)) {
            report(QStringLiteral("Could not get progress of calibration of sensor: ") + id);
            continue;
        }
        const QTableWidgetItem *accept = tableWidget->item(r, ColumnAccept);
        const bool acceptOpen = accept->flags() & Qt::ItemIsEnabled;
        // A residual is fetched once per sensor: when its progress reaches 1.0, its Accept cell is
        // still closed and its residual cell is empty. A progress of 0.7, for example, waits for a
        // later tick.
        if (progress >= 1.0 && !acceptOpen && tableWidget->item(r, ColumnResidual)->text().isEmpty()) {
            double residual = 0;
            if (!getFraction(QStringLiteral("inertial new_sensor_gyro_residual ") + id, &residual))
                report(QStringLiteral("Could not set get new residual of sensor: ") + id);
            else
                showResidual(r, residual);
        }
    }
    double overall = 0;
    if (!getFraction(QStringLiteral("status progress"), &overall)) {
        report(QStringLiteral("Could not get progress of calibration"));
    } else if (overall > lastProgress) {
        lastProgress = overall;
        progressBar->setValue(int(qBound(0.0, overall, 1.0) * 100.0));
    }
    // "none" means the run ended: every row with a residual that parses above zero gets its Accept
    // cell ticked with signals blocked, and the bar shows 100. "err" stops the run and zeroes the
    // bar; any other status means the run is still going and the tick ends here.
    if (status == QLatin1String("none")) {
        measure.stop();
        resetRowColours();
        for (int r = 0; r < tableWidget->rowCount(); ++r) {
            bool ok = false;
            const double residual = tableWidget->item(r, ColumnResidual)->text().toDouble(&ok);
            if (ok && residual > 0) {
                const QSignalBlocker block(tableWidget);
                tableWidget->item(r, ColumnAccept)->setCheckState(Qt::Checked);
            }
        }
        progressBar->setValue(100);
    } else if (status == QLatin1String("err")) {
        measure.stop();
        resetRowColours();
        resetProgress();
    } else {
        return;
    }
    // Shared end of run for both outcomes: the buttons return to their idle state and Apply
    // follows the Accept cells.
    pushButton_cancel->setEnabled(false);
    pushButton_calibrate->setEnabled(true);
    pushButton_exit->setEnabled(true);
    sensorsInCalibration = 0;
    updateApplyButton();
}

void InertialCalibrationDlg::on_pushButton_cancel_clicked()
{
    QString reply;
    // A failed or refused stop leaves the run and the timer running.
    if (!command(QStringLiteral("milvor2 cal inertial_gyro stop"), &reply))
        report(QStringLiteral("Could not stop calibration"));
    if (reply != QLatin1String("milvor2 ok"))
        return;
    measure.stop();
    sensorsInCalibration = 0;
    pushButton_cancel->setEnabled(false);
    pushButton_calibrate->setEnabled(true);
    pushButton_exit->setEnabled(true);
    resetProgress();
    progressBar->setEnabled(false);
    resetRowColours();
    updateApplyButton();
}

void InertialCalibrationDlg::on_pushButton_apply_clicked()
{
    // The wait cursor is restored on every exit path below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<QStringList> results;
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        QTableWidgetItem *accept = tableWidget->item(r, ColumnAccept);
        // Only Accept cells that are open and ticked are processed.
        if (!accept || accept->checkState() != Qt::Checked || accept->flags() == Qt::NoItemFlags)
            continue;
        const QString id = sensorOf(r);
        QString reply;
        if (!command(QStringLiteral("milvor2 inertial accept_new_sensor_gyro ") + id, &reply))
            report(QStringLiteral("Could not accept new calirabtion of sensor: ") + id);
        // Only sensors the controller accepted with "milvor2 ok" are collected, with the four
        // cells from Device ID to Name, hidden vendor included, in the order addSensorRow expects.
        if (reply == QLatin1String("milvor2 ok")) {
            QStringList texts;
            for (int c = ColumnDeviceId; c <= ColumnName; ++c)
                texts << tableWidget->item(r, c)->text();
            results << texts;
        }
        // Each processed sensor is told "no" whether or not it was accepted; a failure here aborts
        // the remaining rows and shows no result dialog.
        if (!setValue(QStringLiteral("inertial sensor_gyro_calibrate %1 no").arg(id))) {
            report(QStringLiteral("Could not set calibration of sensor: ") + id);
            QApplication::restoreOverrideCursor();
            return;
        }
        // A processed row's Accept cell is closed and unticked so it cannot be applied twice.
        accept->setFlags(Qt::NoItemFlags);
        accept->setCheckState(Qt::Unchecked);
    }
    if (!results.isEmpty()) {
        // The result dialog appears only when at least one sensor was accepted; the cursor is
        // restored before the modal exec.
        InertialCalibrationResultDlg result(this);
        for (const QStringList &texts : qAsConst(results))
            result.addSensorRow(texts.at(0), texts.at(1), texts.at(2), texts.at(3));
        QApplication::restoreOverrideCursor();
        result.exec();
        return;
    }
    QApplication::restoreOverrideCursor();
}

// --- closing and keys -----------------------------------------------------------------

void InertialCalibrationDlg::closeEvent(QCloseEvent *event)
{
    // While a run is active (Cancel enabled), the dialog refuses to close.
    if (pushButton_cancel->isEnabled()) {
        event->ignore();
        return;
    }
    // When not locked and inertial tracking is available, every listed sensor is told "no";
    // failures are only reported and do not stop the close.
    if (!locked && isInertialAvailable()) {
        for (int r = 0; r < tableWidget->rowCount(); ++r) {
            const QString id = sensorOf(r);
            if (!id.isEmpty() && !setValue(QStringLiteral("inertial sensor_gyro_calibrate %1 no").arg(id)))
                report(QStringLiteral("Could not set calibration of sensor: ") + id);
        }
    }
    measure.stop();
    warmup.stop();
    QDialog::closeEvent(event);
}

void InertialCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape cancels an active run; otherwise it closes, which closeEvent still refuses while
        // Cancel stays enabled.
        if (inertialAvailable && hybridBodyAvailable && pushButton_cancel->isEnabled() && !pushButton_calibrate->isEnabled())
            on_pushButton_cancel_clicked();
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InertialCalibrationDlg::on_pushButton_exit_clicked()
{
    close();
}

void InertialCalibrationDlg::on_pushButton_help_clicked()
{
    // The help dialog has no parent and runs modally until its Exit button closes it.
    InertialCalibrationHelpDlg help;
    help.exec();
}

// --- result and help ------------------------------------------------------------------

InertialCalibrationResultDlg::InertialCalibrationResultDlg(QWidget *parent) : QDialog(parent)
{
    // Read-only list of accepted sensors, with the vendor column hidden as in the main table.
    setObjectName(QStringLiteral("InertialCalibrationResultDlgClass"));
    setWindowTitle(tr("Calibration successful"));
    setWhatsThis(tr("Inertial sensor calibration result"));
    resize(620, 380);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    QLabel *label = new QLabel(tr("The following sensors have been successfully calibrated:"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setWhatsThis(tr("Calibrated inertial sensors with attached bodies"));
    tableWidget->setColumnCount(4);
    tableWidget->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Name")});
    tableWidget->setColumnHidden(1, true);
    tableWidget->verticalHeader()->hide();
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(tableWidget);
    QLabel *label2 = new QLabel(this);
    label2->setObjectName(QStringLiteral("label_2"));
    layout->addWidget(label2);
    layout->addWidget(sunkenLine(this));
    QHBoxLayout *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    exit->setWhatsThis(tr("Close dialog"));
    exit->setMaximumHeight(22);
    row->addWidget(exit);
    layout->addLayout(row);
    setTabOrder(tableWidget, exit);
    QMetaObject::connectSlotsByName(this);
}

void InertialCalibrationResultDlg::addSensorRow(const QString &serial, const QString &vendor, const QString &model,
                                                const QString &name)
{
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    // Columns 0 to 3 take the device text with the sensor icon, then vendor, model and name, after
    // which each column is fitted to its contents.
    tableWidget->setItem(row, 0, new QTableWidgetItem(QIcon(QStringLiteral(":/inertial_en")), serial));
    tableWidget->setItem(row, 1, new QTableWidgetItem(vendor));
    tableWidget->setItem(row, 2, new QTableWidgetItem(model));
    tableWidget->setItem(row, 3, new QTableWidgetItem(name));
    tableWidget->setRowHeight(row, 20);
    for (int c = 0; c < 4; ++c)
        tableWidget->resizeColumnToContents(c);
}

void InertialCalibrationResultDlg::on_pushButton_exit_clicked()
{
    // Exit accepts, which is the only way the dialog's own button ends it.
    accept();
}

InertialCalibrationHelpDlg::InertialCalibrationHelpDlg() : QDialog(nullptr)
{
    initGyrofusionResources();
    setObjectName(QStringLiteral("InertialCalibrationHelpDlgClass"));
    setWindowTitle(tr("Inertial Sensor Calibration Help"));
    resize(424, 278);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The inertial sensor calibration improves the sensor performance."), this));
    layout->addWidget(new QLabel(tr("It determines internal parameters of the sensor to avoid drifts."), this));
    layout->addSpacing(22);
    QHBoxLayout *pictureRow = new QHBoxLayout;
    QLabel *picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/sensor.png")));
    picture->setMinimumSize(100, 140);
    pictureRow->addWidget(picture);
    QVBoxLayout *lines = new QVBoxLayout;
    lines->addWidget(new QLabel(tr("How to do a inertial sensor calibration?"), this));
    lines->addWidget(new QLabel(tr("- put the bodies in the tracking volume"), this));
    lines->addWidget(new QLabel(tr("- reduce the movement to a minimum"), this));
    pictureRow->addLayout(lines);
    layout->addLayout(pictureRow);
    layout->addWidget(sunkenLine(this));
    QHBoxLayout *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    // Exit is connected directly to close, because this dialog does not call connectSlotsByName.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(exit);
    layout->addLayout(row);
}

#include "moc_inertialcalibrationdlg.cpp"
