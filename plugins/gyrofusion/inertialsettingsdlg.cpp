/*
 * Runs the settings dialog for hybrid inertial sensors. Every controller read and write goes
 * through the IOManager as a text parameter via the get* and setValue wrappers, and errors go out
 * on the bus as ordinary messages. update_and_exec chooses one of four setups (old protocol,
 * locked configuration, hybrid unavailable, or full), fills the tables, starts the 2 s timers and
 * runs the dialog modally. Each tool-box page is refreshed on entry, and every page change and
 * every close applies the tracking pulse. The bus receiver registered in the constructor is
 * removed only by unregister_receiver.
 */
#include "inertialsettingsdlg.h"

#include "addinertialsensordlg.h"
#include "backendversions.h"
#include "busnames.h"
#include "controllercount.h"
#include "gyrofusionresources.h"
#include "gyrofusiontexts.h"
#include "inertialmessagereceiver.h"
#include "iomanager.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBox>

namespace {
// Wrapped around error texts in label_error, which then renders them as bold red rich text.
const char ErrorOpen[] = "<b><font color=red>";
const char ErrorClose[] = "</font></b>";
}

// Loads icons, creates the add-sensor dialog on the same IOManager, configures the three tables
// and the three timers, and registers the reopen receiver. connectSlotsByName runs last, once
// every widget exists.
InertialSettingsDlg::InertialSettingsDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), backendVersions(backendVersions), parentWidget(parent)
{
    initGyrofusionResources();
    ui.setupUi(this);
    if (parent)
        setWindowIcon(parent->windowIcon());
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    deleteIcon = QIcon(QStringLiteral(":/118.png"));
    warningIcon = QIcon(QStringLiteral(":/warning.png"));
    sensorEnabledIcon = QIcon(QStringLiteral(":/inertial_en"));
    sensorDisabledIcon = QIcon(QStringLiteral(":/inertial_dis"));
    greenIcon = QIcon(QStringLiteral(":/res/green.png"));
    yellowIcon = QIcon(QStringLiteral(":/res/yellow.png"));
    redIcon = QIcon(QStringLiteral(":/res/red.png"));

    addSensorDialog = new AddInertialSensorDlg(ioManager, this, backendVersions);

    QTableWidget *table = ui.tableWidget;
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Name"), tr("Version"),
                                      tr("Channel"), tr("Wakeup Mode"), tr("Battery"), tr("Temperature"),
                                      tr("Frequency"), tr("Cal."), tr("Delete")});
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    table->verticalHeader()->hide();
    // One mode for each column, in column order. Listing more than ColumnCount entries fails to
    // compile; listing fewer leaves the rest zero-initialised, which is Interactive.
    const QHeaderView::ResizeMode modes[ColumnCount] = {
        QHeaderView::Fixed, QHeaderView::ResizeToContents, QHeaderView::ResizeToContents, QHeaderView::Stretch,
        QHeaderView::ResizeToContents, QHeaderView::Fixed, QHeaderView::Fixed, QHeaderView::ResizeToContents,
        QHeaderView::ResizeToContents, QHeaderView::ResizeToContents, QHeaderView::Fixed,
        QHeaderView::ResizeToContents};
    for (int c = 0; c < ColumnCount; ++c)
        header->setSectionResizeMode(c, modes[c]);
    table->setColumnHidden(ColumnVendor, true);

    // All three timers share 2000 ms. warmupTimer refreshes temperature and battery, presenceTimer
    // updates absent sensors, and refreshTimer updates the buttons.
    for (QTimer *timer : {&warmupTimer, &presenceTimer, &refreshTimer})
        timer->setInterval(2000);
    connect(&warmupTimer, &QTimer::timeout, this, &InertialSettingsDlg::set_temperature_and_battery_of_all_sensor);
    connect(&presenceTimer, &QTimer::timeout, this, &InertialSettingsDlg::update_sensors_not_present);
    connect(&refreshTimer, &QTimer::timeout, this, &InertialSettingsDlg::update_buttons);

    // Owned by the dialog as a QObject child. It is registered on InertialModule only when there
    // is an IOManager.
    messageReceiver = new IneritalMessageReceiver(this, ioManager);
    if (ioManager)
        ioManager->registerReceiver(BusTarget::InertialModule, messageReceiver);
    connect(messageReceiver, &IneritalMessageReceiver::dialogReopen, this, &InertialSettingsDlg::onReceiveReopen,
            Qt::QueuedConnection);

    QTableWidget *bodies = ui.tableWidget_bodies;
    bodies->setColumnCount(BodyColumnCount);
    bodies->setHorizontalHeaderLabels({tr("ID"), tr("Name"), tr("Model"), tr("Device ID"), tr("Cal."), tr("Filter"),
                                       tr("Vendor-Model-Serial"), tr("Active")});
    // Only the first six of the eight body columns get a mode, and further below only four of the
    // five sensor columns; the rest keep the default.
    const QHeaderView::ResizeMode bodyModes[6] = {QHeaderView::Fixed, QHeaderView::Stretch,
                                                  QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
                                                  QHeaderView::Fixed, QHeaderView::ResizeToContents};
    for (int c = 0; c < 6; ++c)
        bodies->horizontalHeader()->setSectionResizeMode(c, bodyModes[c]);
    bodies->setColumnHidden(BodySensorId, true);
    bodies->setColumnHidden(BodyActive, true);
    QTableWidget *sensors = ui.tableWidget_sensors;
    sensors->setColumnCount(SensorColumnCount);
    sensors->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Used"),
                                        tr("Vendor-Model-Serial")});
    const QHeaderView::ResizeMode sensorModes[4] = {QHeaderView::Stretch, QHeaderView::Stretch, QHeaderView::Stretch,
                                                    QHeaderView::Fixed};
    for (int c = 0; c < 4; ++c)
        sensors->horizontalHeader()->setSectionResizeMode(c, sensorModes[c]);
    sensors->setColumnHidden(SensorVendor, true);
    sensors->setColumnHidden(SensorId, true);
    sensors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QTableWidget *t : {bodies, sensors}) {
        t->horizontalHeader()->setSectionsClickable(false);
        t->horizontalHeader()->setStretchLastSection(false);
        t->verticalHeader()->hide();
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    QMetaObject::connectSlotsByName(this);
}

InertialSettingsDlg::~InertialSettingsDlg() = default;

// The default destructor does not unregister, so this is the only place the registration is
// removed. The timers are stopped first.
void InertialSettingsDlg::unregister_receiver()
{
    stopTimers();
    if (ioManager)
        ioManager->unregisterReceiver(BusTarget::InertialModule, messageReceiver);
}

// --- controller access -----------------------------------------------------

bool InertialSettingsDlg::getText(const QString &parameter, QString *value)
{
    // The parameter travels as the argument of "%s", so a percent sign in it is never read as a
    // format. On failure, or without an IOManager, *value is left untouched. The last byte is
    // forced to zero so a full reply still ends.
    char reply[IOManager::TextSize] = {0};
    if (!ioManager || ioManager->getString(reply, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    reply[IOManager::TextSize - 1] = '\0';
    *value = QString::fromLatin1(reply);
    return true;
}

bool InertialSettingsDlg::getNumber(const QString &parameter, int *value)
{
    int v = 0;
    if (!ioManager || ioManager->getInt(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool InertialSettingsDlg::getFraction(const QString &parameter, double *value)
{
    double v = 0;
    if (!ioManager || ioManager->getDouble(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool InertialSettingsDlg::getFractions(const QString &parameter, double *values, int count)
{
    return ioManager && ioManager->getDoubles(values, count, "%s", parameter.toLatin1().constData()) == 0;
}

bool InertialSettingsDlg::getFlag(const QString &parameter, bool *value)
{
    bool v = false;
    if (!ioManager || ioManager->getBool(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool InertialSettingsDlg::setValue(const QString &text)
{
    return setValue(text.toLatin1());
}

bool InertialSettingsDlg::setValue(const QByteArray &text)
{
    return ioManager && ioManager->setParameter("%s", text.constData()) == 0;
}

void InertialSettingsDlg::report(const QString &text)
{
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                               text.toLatin1().constData());
}

// Compares against VersionTriple(1, minor, -1). Without backendVersions every protocol check is
// false, so the dialog takes the old-controller path.
bool InertialSettingsDlg::protocolAtLeast(int minor) const
{
    return backendVersions && backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

// --- checks ----------------------------------------------------------------

bool InertialSettingsDlg::is_config_locked()
{
    // Controllers older than protocol 1.9 never count as locked. A failed read also counts as
    // unlocked; only "no" locks.
    if (!protocolAtLeast(9))
        return false;
    QString reply;
    return getText(QStringLiteral("config is_changeable"), &reply) && reply == QLatin1String("no");
}

bool InertialSettingsDlg::is_inertial_available()
{
    if (!protocolAtLeast(12))
        return false;
    QString reply;
    return getText(QStringLiteral("inertial available"), &reply) && reply == QLatin1String("yes");
}

// A failed count is treated the same as zero transceivers.
bool InertialSettingsDlg::has_transceivers()
{
    int n = 0;
    return getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_transceivers") == 0 && n > 0;
}

bool InertialSettingsDlg::is_warmup_running()
{
    QString reply;
    if (!getText(QStringLiteral("inertial warmup"), &reply)) {
        report(tr("Could not get warmup status"));
        return false;
    }
    return reply == QLatin1String("yes");
}

// Uses the boolean read, unlike the checks elsewhere that compare the text with "yes". A failed
// read means absent.
bool InertialSettingsDlg::is_sensor_present(const QString &id)
{
    bool present = false;
    return getFlag(QStringLiteral("inertial sensor_present ") + id, &present) && present;
}

// --- the frame -------------------------------------------------------------

void InertialSettingsDlg::stopTimers()
{
    for (QTimer *timer : {&warmupTimer, &presenceTimer, &refreshTimer})
        if (timer->isActive())
            timer->stop();
}

void InertialSettingsDlg::setSettingsControlsEnabled(bool enabled)
{
    ui.pushButton_scanAvailableChannels->setEnabled(enabled);
    ui.pushButton_addSensor->setEnabled(enabled);
    ui.comboBox_mode->setEnabled(enabled);
    ui.pushButton_warmup->setEnabled(enabled);
    ui.doubleSpinBox_frequency->setEnabled(enabled);
}

// Hides the progress bar, disables the body and calibration controls, and sets the settings table
// by its argument. update_pulse_enabling then recomputes the pulse page.
void InertialSettingsDlg::lockDown(bool tableEnabled)
{
    ui.tableWidget->setEnabled(tableEnabled);
    ui.progressBar->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.spinBox_numBodies, ui.tableWidget_bodies, ui.tableWidget_sensors, ui.pushButton_select,
             ui.pushButton_deselect, ui.pushButton_filter, ui.pushButton_calibration,
             ui.pushButton_inertialSensorCalibration, ui.pushButton_hybridBodyCalibration})
        w->setEnabled(false);
    update_pulse_enabling();
}

// Blocks in exec until the dialog closes and returns its result. Below protocol 1.12: error text,
// everything off except the settings table. Locked configuration: lock icon, values shown
// read-only, the table off as well. Hybrid unavailable: error text, bodies and table read, body
// selection turned off. Otherwise the full setup runs.
int InertialSettingsDlg::update_and_exec()
{
    settingsTableStale = true;
    hybridAvailable = false;
    {
        // Showing the first page is no operator's page change.
        const QSignalBlocker block(ui.toolBox);
        ui.toolBox->setCurrentIndex(0);
    }
    ui.progressBar->setValue(0);
    ui.progressBar->setEnabled(false);
    ui.progressBar->setFormat(QString());
    ui.label_error3->hide();
    transceiversPresent = false;
    configLocked = is_config_locked();

    if (!protocolAtLeast(12)) {
        ui.label_error->setText(
            ErrorOpen + tr("This controller does not support hybrid sensors - please update your controller") + ErrorClose);
        setSettingsControlsEnabled(false);
        lockDown(true);
    } else if (configLocked) {
        setWindowIcon(lockIcon);
        read_wakeup_modes();
        update_table();
        read_frequency_limits();
        read_hybrid_frequency_range();
        setSettingsControlsEnabled(false);
        lockDown(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
        hybridAvailable = is_inertial_available();
        if (!hybridAvailable) {
            ui.label_error->setText(ErrorOpen + tr("Hybrid tracking is not available!") + ErrorClose);
            setSettingsControlsEnabled(false);
            read_number_of_bodies();
            update_table();
            lockDown(true);
            ui.tableWidget_bodies->setSelectionMode(QAbstractItemView::NoSelection);
        } else {
            ui.pushButton_warmup->setEnabled(false);
            read_wakeup_modes();
            ui.label_error->clear();
            read_number_of_bodies();
            update_table();
            read_frequency_limits();
            // This flag later decides the scan button after warmup stops and after a sensor is
            // added.
            transceiversPresent = has_transceivers();
            ui.pushButton_scanAvailableChannels->setEnabled(transceiversPresent);
            ui.pushButton_addSensor->setEnabled(true);
            ui.comboBox_mode->setEnabled(true);
            read_hybrid_frequency_range();
            ui.doubleSpinBox_frequency->setEnabled(true);
            ui.tableWidget->setEnabled(true);
            // update_buttons runs once after 250 ms, then every 2 s through refreshTimer.
            QTimer::singleShot(250, this, &InertialSettingsDlg::update_buttons);
            refreshTimer.start();
            // Exactly one of the warmup and presence timers is started, depending on the
            // controller's warmup state.
            if (is_warmup_running()) {
                ui.pushButton_warmup->setText(tr("Warmup stop"));
                ui.tableWidget->setEnabled(false);
                ui.pushButton_addSensor->setEnabled(false);
                ui.pushButton_scanAvailableChannels->setEnabled(false);
                ui.doubleSpinBox_frequency->setEnabled(false);
                ui.comboBox_mode->setEnabled(false);
                set_temperature_and_battery_of_all_sensor();
                warmupTimer.start();
            } else {
                presenceTimer.start();
                ui.pushButton_warmup->setText(tr("Warmup start"));
            }

            for (QWidget *w : std::initializer_list<QWidget *>{ui.spinBox_numBodies, ui.tableWidget_bodies,
                                                                ui.tableWidget_sensors, ui.pushButton_select,
                                                                ui.pushButton_deselect})
                w->setEnabled(true);
            read_max_number_of_bodies();
            update_body_table();
            ui.tableWidget_bodies->setSelectionMode(QAbstractItemView::SingleSelection);
            update_sensor_list();
            update_select_button();
            update_deselect_button();
            update_calibration_button();
            update_filter_button();
            update_hybrid_calibration_button();
            update_inertial_calibration_button();

            pulseChanged = false;
            update_pulse_enabling();
            update_pulse_frequency();
            update_pulse_sensor_list();
            read_tracking_pulse();
        }
    }
    return exec();
}

// Reached through the queued connection. When hidden, it re-enters exec without update_and_exec,
// so timers stopped at close stay stopped and the settings page is not re-read.
void InertialSettingsDlg::onReceiveReopen()
{
    update_body_table();
    update_filter_button();
    update_hybrid_calibration_button();
    update_inertial_calibration_button();
    // A reopen while the dialog runs would only nest a second modal run.
    if (!isVisible())
        exec();
}

// Keys 1 to 3 select pages 0 to 2. F3 and F4 both step to the next page with wrap-around; with 3
// pages, page 2 goes to 0. Escape goes through close() so that closeEvent stops the timers and
// applies the pulse.
void InertialSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    const int pages = ui.toolBox->count();
    switch (event->key()) {
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        ui.toolBox->setCurrentIndex(event->key() - Qt::Key_1);
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F3:
    case Qt::Key_F4:
        ui.toolBox->setCurrentIndex((ui.toolBox->currentIndex() + 1) % pages);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void InertialSettingsDlg::closeEvent(QCloseEvent *event)
{
    stopTimers();
    apply_tracking_pulse();
    QDialog::closeEvent(event);
}

void InertialSettingsDlg::on_pushButton_exit_clicked()
{
    close();
}

// Refreshes the page being entered; page 0 is rebuilt only when marked stale. apply_tracking_pulse
// runs on every page change.
void InertialSettingsDlg::on_toolBox_currentChanged(int index)
{
    switch (index) {
    case 0:
        if (settingsTableStale) {
            read_number_of_bodies();
            update_table();
        }
        break;
    case 1:
        update_body_table();
        update_sensor_list();
        update_select_button();
        update_deselect_button();
        break;
    case 2:
        update_pulse_enabling();
        update_pulse_frequency();
        update_pulse_sensor_list();
        read_tracking_pulse();
        break;
    default:
        break;
    }
    apply_tracking_pulse();
}

// Stops all timers, runs the add dialog modally, then re-reads modes, bodies, the table, frequency
// and the body table. Only the refresh and presence timers restart, so the warmup timer stays
// stopped. The scan button uses transceiversPresent from the last opening.
void InertialSettingsDlg::on_pushButton_addSensor_clicked()
{
    stopTimers();
    addSensorDialog->update_and_exec();
    read_wakeup_modes();
    read_number_of_bodies();
    update_table();
    read_frequency_limits();
    update_body_table();
    ui.pushButton_scanAvailableChannels->setEnabled(transceiversPresent);
    ui.comboBox_mode->setEnabled(true);
    read_hybrid_frequency_range();
    ui.doubleSpinBox_frequency->setEnabled(true);
    ui.tableWidget->setEnabled(true);
    refreshTimer.start();
    presenceTimer.start();
    settingsTableStale = true;
}

#include "moc_inertialsettingsdlg.cpp"
