/*
 * Scans for inertial sensors on transceiver channels or USB and adds the sensors the user accepts
 * to the system. update_and_exec resets the dialog and fills the scan modes; each mode stores its
 * channel list as item data. The scan button copies that list and starts a 100 ms timer. Each
 * scan_channels tick scans one channel through the IOManager, appends the sensors it finds to
 * foundSensors and the table, and ends the scan through endScan. Apply sends add_sensor for each
 * ticked row and binds the sensor to a free body, raising the body count when needed.
 */
#include "addinertialsensordlg.h"

#include "backendversions.h"
#include "busnames.h"
#include "channelcombobox.h"
#include "controllercount.h"
#include "gyrofusionresources.h"
#include "gyrofusiontexts.h"
#include "inertialsettingsdlg.h"
#include "iomanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

// These are the channels offered in single and all-channel modes. In the channel lists, 0 stands
// for a USB scan instead of a radio channel.
const int FirstChannel = 2;
const int LastChannel = 81;
// This is how many times the scanned-sensor count is read, with no pause between reads, before a
// channel is treated as timed out.
const int PollLimit = 100;
// This column holds the checkable accept item. The columns are device ID, vendor, model, channel
// and accept.
const int AcceptColumn = 4;

// Creates one of the dialog's 22-pixel-high buttons. autoDefault is off, so a button does not
// become the dialog's default when it gets focus.
QPushButton *formButton(QWidget *parent, const char *name, const QString &text, const QString &help)
{
    QPushButton *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setWhatsThis(help);
    button->setMinimumSize(77, 22);
    button->setMaximumHeight(22);
    button->setAutoDefault(false);
    return button;
}

// Wraps channel numbers in a QVariantList so they can be stored as item data in the scan-mode
// combo box.
QVariantList channelList(std::initializer_list<int> channels)
{
    QVariantList list;
    for (int c : channels)
        list << c;
    return list;
}

} // namespace

AddInertialSensorDlg::AddInertialSensorDlg(IOManager *ioManager, InertialSettingsDlg *parent,
                                           BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), owner(parent), backendVersions(backendVersions)
{
    initGyrofusionResources();
    setObjectName(QStringLiteral("AddSenorDialog"));
    setWindowTitle(tr("Add Sensor(s)"));
    setWhatsThis(tr("Adds sensors to your system"));
    setWindowModality(Qt::ApplicationModal);
    resize(670, 358);
    setMinimumSize(400, 300);
    setSizeGripEnabled(true);

    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *modeRow = new QHBoxLayout;
    label_scanMode = new QLabel(tr("scan &mode"), this);
    label_scanMode->setObjectName(QStringLiteral("label_scanMode"));
    comboBox_scanMode = new QComboBox(this);
    comboBox_scanMode->setObjectName(QStringLiteral("comboBox_scanMode"));
    comboBox_scanMode->setWhatsThis(tr("Choose the scan mode"));
    comboBox_scanMode->setMinimumSize(125, 22);
    comboBox_scanMode->setMaximumHeight(22);
    label_scanMode->setBuddy(comboBox_scanMode);
    // The combo box is created without a parent and then given the dialog as parent, so the dialog
    // owns and deletes it.
    comboBox_channel = new ChannelComboBox(nullptr, QString());
    comboBox_channel->setParent(this);
    comboBox_channel->setObjectName(QStringLiteral("comboBox_channel"));
    comboBox_channel->setWhatsThis(tr("Select a channel to scan, only available if scan mode is set to single"));
    comboBox_channel->setEnabled(false);
    comboBox_channel->setMaximumSize(69, 22);
    modeRow->addWidget(label_scanMode);
    modeRow->addWidget(comboBox_scanMode);
    modeRow->addWidget(comboBox_channel);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    QHBoxLayout *acceptRow = new QHBoxLayout;
    acceptRow->addStretch();
    checkBox_acceptAll = new QCheckBox(tr("accept a&ll"), this);
    checkBox_acceptAll->setObjectName(QStringLiteral("checkBox_acceptAll"));
    checkBox_acceptAll->setWhatsThis(tr("Accept all identified targets"));
    checkBox_acceptAll->setLayoutDirection(Qt::LeftToRight);
    acceptRow->addWidget(checkBox_acceptAll);
    layout->addLayout(acceptRow);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    layout->addWidget(tableWidget);
    QHBoxLayout *buttons = new QHBoxLayout;
    pushButton_scan = formButton(this, "pushButton_scan", tr("&Scan"), tr("Start the scanning progress"));
    pushButton_cancel = formButton(this, "pushButton_cancel", tr("Cancel"), tr("Stops the scanning process"));
    pushButton_cancel->setEnabled(false);
    pushButton_apply = formButton(this, "pushButton_apply", tr("&Apply"),
                                  tr("Accept all identified and selected body geometries"));
    pushButton_apply->setEnabled(false);
    buttons->addWidget(pushButton_scan);
    buttons->addWidget(pushButton_cancel);
    buttons->addStretch();
    buttons->addWidget(pushButton_apply);
    layout->addLayout(buttons);
    label_channel = new QLabel(this);
    label_channel->setObjectName(QStringLiteral("label_channel"));
    layout->addWidget(label_channel);
    progressBar_overall = new QProgressBar(this);
    progressBar_overall->setObjectName(QStringLiteral("progressBar_overall"));
    progressBar_overall->setFormat(tr("scanning channels %p%"));
    progressBar_overall->setRange(0, 100);
    progressBar_overall->setValue(0);
    progressBar_overall->setTextVisible(true);
    progressBar_overall->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(progressBar_overall);
    QFrame *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QHBoxLayout *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    pushButton_exit = formButton(this, "pushButton_exit", tr("E&xit"), tr("Discard changes and close the dialog"));
    exitRow->addWidget(pushButton_exit);
    layout->addLayout(exitRow);

    tableWidget->setColumnCount(5);
    tableWidget->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Channel"), tr("Accept")});
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    const QHeaderView::ResizeMode modes[5] = {QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
                                              QHeaderView::Stretch, QHeaderView::ResizeToContents,
                                              QHeaderView::Fixed};
    for (int c = 0; c < 5; ++c)
        tableWidget->horizontalHeader()->setSectionResizeMode(c, modes[c]);
    // The vendor column is hidden, but update_table still fills it for every row.
    tableWidget->setColumnHidden(1, true);

    sensorIcon = QIcon(QStringLiteral(":/inertial_en"));
    // Each timeout runs one scan_channels tick, which handles at most one channel.
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &AddInertialSensorDlg::scan_channels);
    // The lambdas pass the current text on because both handlers work on the shown string, not the
    // index.
    connect(comboBox_channel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { on_comboBox_channel_currentIndexChanged(comboBox_channel->currentText()); });
    connect(comboBox_scanMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { on_comboBox_scanMode_currentIndexChanged(comboBox_scanMode->currentText()); });
    connect(pushButton_scan, &QPushButton::clicked, this, &AddInertialSensorDlg::on_pushButton_scan_clicked);
    connect(pushButton_cancel, &QPushButton::clicked, this, &AddInertialSensorDlg::on_pushButton_cancel_clicked);
    connect(pushButton_apply, &QPushButton::clicked, this, &AddInertialSensorDlg::on_pushButton_apply_clicked);
    connect(pushButton_exit, &QPushButton::clicked, this, &AddInertialSensorDlg::on_pushButton_exit_clicked);
    connect(checkBox_acceptAll, &QCheckBox::stateChanged, this,
            &AddInertialSensorDlg::on_checkBox_acceptAll_stateChanged);
    connect(tableWidget, &QTableWidget::cellClicked, this, &AddInertialSensorDlg::on_tableWidget_cellClicked);
}

// --- controller access ----------------------------------------------------------

void AddInertialSensorDlg::report(const QString &text)
{
    // Without an IOManager the report is dropped. The text is sent as Latin-1.
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                               text.toLatin1().constData());
}

// Returns false and leaves value untouched when there is no manager or the read returns nonzero.
// The last byte is set to NUL so the conversion never reads past the buffer.
bool AddInertialSensorDlg::getText(const QString &parameter, QString *value)
{
    char reply[IOManager::TextSize] = {0};
    // The parameter goes through "%s", so any percent sign in it is not taken as a format
    // directive.
    if (!ioManager || ioManager->getString(reply, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    reply[IOManager::TextSize - 1] = '\0';
    *value = QString::fromLatin1(reply);
    return true;
}

bool AddInertialSensorDlg::getNumber(const QString &parameter, int *value)
{
    int v = 0;
    if (!ioManager || ioManager->getInt(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

// Succeeds only with a manager and a status of 0 from setParameter.
bool AddInertialSensorDlg::setValue(const QString &text)
{
    return ioManager && ioManager->setParameter("%s", text.toLatin1().constData()) == 0;
}

// --- opening and scan modes -----------------------------------------------------------

int AddInertialSensorDlg::update_and_exec()
{
    // Every opening clears the progress, label, table and found list, so the dialog never shows
    // results from an earlier session.
    progressBar_overall->setValue(0);
    label_channel->clear();
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    foundSensors.clear();
    pushButton_cancel->setEnabled(false);
    pushButton_apply->setEnabled(false);
    fillScanModes();
    // The last mode is always USB because it is added last. fillScanModes left the index at -1, so
    // this selection changes the index and its handler sets up the channel box.
    comboBox_scanMode->setCurrentIndex(comboBox_scanMode->count() - 1);
    comboBox_channel->setChannelRange(FirstChannel, LastChannel);
    pushButton_scan->setFocus();
    return exec();
}

void AddInertialSensorDlg::fillScanModes()
{
    const QSignalBlocker block(comboBox_scanMode);
    comboBox_scanMode->clear();
    int transceivers = 0;
    // If the transceiver count fails or is below 1, only the USB mode is offered.
    if (getCount(ioManager, &transceivers, CountLimit::Numbered, "inertial number_of_transceivers") == 0
        && transceivers >= 1) {
        comboBox_scanMode->addItem(QStringLiteral("default channels"), channelList({35, 55}));
        // The single-channel mode starts with an empty list. The channel handler fills it with the
        // chosen channel, and an empty list makes the scan button show a warning.
        comboBox_scanMode->addItem(QStringLiteral("single channel"), QVariantList());
        QVariantList all;
        for (int c = FirstChannel; c <= LastChannel; ++c)
            all << c;
        comboBox_scanMode->addItem(QStringLiteral("all channels"), all);
    }
    comboBox_scanMode->addItem(QStringLiteral("USB"), channelList({0}));
    // The selection is made by the caller, with the signal.
    comboBox_scanMode->setCurrentIndex(-1);
}

void AddInertialSensorDlg::on_comboBox_scanMode_currentIndexChanged(const QString &text)
{
    // Single mode enables the channel box at FirstChannel. The handler is then called directly, so
    // the item data is set even if setting the channel emits no index change.
    if (text.startsWith(QLatin1String("single"))) {
        comboBox_channel->setEnabled(true);
        comboBox_channel->setChannel(FirstChannel);
        on_comboBox_channel_currentIndexChanged(comboBox_channel->currentText());
    } else {
        comboBox_channel->setEnabled(false);
        // Index -1 gives empty text, which the channel handler ignores, so the single-channel data
        // keeps its last channel.
        comboBox_channel->setCurrentIndex(-1);
    }
}

void AddInertialSensorDlg::on_comboBox_channel_currentIndexChanged(const QString &text)
{
    const int single = comboBox_scanMode->findText(QStringLiteral("single channel"));
    // Nothing happens when there is no single mode (only USB is offered) or the text is empty.
    if (single < 0 || text.isEmpty())
        return;
    bool ok = false;
    const int channel = text.toInt(&ok);
    // For example, text "35" stores the list [35]. Text that is not a number stores [0], which the
    // scan treats as USB.
    comboBox_scanMode->setItemData(single, channelList({ok ? channel : 0}));
}

// --- the scan ------------------------------------------------------------------------

QList<AddInertialSensorDlg::Sensor> AddInertialSensorDlg::readKnownSensors()
{
    // Reads the sensors already in the system so that scanned sensors with the same device ID can
    // be marked inSystem. A failed count gives an empty list. Entries that cannot be read or that
    // have fewer than three words are reported and skipped.
    QList<Sensor> known;
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0) {
        report(QStringLiteral("Error: Unable to get numbers of sensor"));
        n = 0;
    }
    for (int i = 1; i <= n; ++i) {
        QString reply;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', i), &reply)) {
            report(QStringLiteral("Error: Unable to get informations of sensor"));
            continue;
        }
        const QStringList words = GyroText::idWords(reply);
        if (words.size() < 3) {
            report(QStringLiteral("Error: Unable to get informations of sensor"));
            continue;
        }
        Sensor s;
        s.vendorId = words.at(0);
        s.modelId = words.at(1);
        s.deviceId = words.at(2);
        known << s;
    }
    return known;
}

void AddInertialSensorDlg::on_pushButton_scan_clicked()
{
    // This is the channel list stored on the selected scan mode.
    const QVariantList channels = comboBox_scanMode->currentData().toList();
    if (channels.isEmpty()) {
        QMessageBox::warning(this, tr("Warning"), tr("Please select a channel to scan"), QMessageBox::Ok);
        return;
    }
    // F3 also restarts a running scan: the old one ends here, also when the
    // new one cannot start, and a tick still waiting for its scan command
    // drops out when the reply comes.
    const bool restart = timer.isActive();
    timer.stop();
    // scanRun is bumped before anything else. A tick still waiting inside waitAsyncReply compares
    // its saved copy on return and learns that its scan was replaced.
    ++scanRun;
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    channelsToScan = channels;
    scannedChannels = 0;
    // A first channel other than 0 means a transceiver scan, which needs the dongle description
    // for its scan command. A USB scan does not need it.
    if (channels.first().toInt() != 0) {
        if (!getText(QStringLiteral("inertial transceiver d01"), &transceiverDescription)) {
            report(QStringLiteral("Error: Unable to get informations of dongle 1"));
            label_channel->setText(tr("Scanning channel(s) aborted, could not get informations of dongle 1"));
            // On a restart the old scan has already been stopped with the timer, so endScan must
            // restore its controls. On a fresh start nothing was disabled and nothing needs
            // restoring.
            if (restart) {
                foundSensors.clear();
                endScan(Failed);
            }
            return;
        }
    } else {
        transceiverDescription.clear();
    }
    // The known sensors are read once per scan and compared against every channel's findings.
    knownSensors = readKnownSensors();
    // The channel box's state is saved so that set_buttons_after_scan re-enables it only if it was
    // enabled before the scan.
    channelComboWasEnabled = comboBox_channel->isEnabled();
    comboBox_channel->setEnabled(false);
    pushButton_scan->setEnabled(false);
    pushButton_apply->setEnabled(false);
    pushButton_exit->setEnabled(false);
    const QString mode = comboBox_scanMode->currentText();
    // Cancel is enabled only for multi-channel modes. That same state makes closeEvent refuse to
    // close and keeps Apply off in updateApplyButton.
    if (!mode.startsWith(QLatin1String("single")) && !mode.startsWith(QLatin1String("USB")))
        pushButton_cancel->setEnabled(true);
    comboBox_scanMode->setEnabled(false);
    progressBar_overall->setValue(0);
    foundSensors.clear();
    abortRequested = false;
    // scanEnd starts as Completed, and endScan overwrites it with the real outcome.
    scanEnd = Completed;
    currentChannel = 0;
    label_channel->clear();
    timer.start();
}

void AddInertialSensorDlg::failScan(const char *event, const QString &label)
{
    if (event)
        report(QLatin1String(event));
    label_channel->setText(label);
    endScan(Failed);
}

void AddInertialSensorDlg::endScan(ScanEnd how)
{
    scanEnd = how;
    set_buttons_after_scan();
}

void AddInertialSensorDlg::scan_channels()
{
    // A busy manager makes the tick return at once, and the timer tries again one interval later.
    if (!ioManager || ioManager->isBusy())
        return;
    // Cancel is checked only at the start of a tick, so it takes effect between channels, never
    // during a channel's scan.
    if (abortRequested) {
        endScan(Cancelled);
        return;
    }
    if (currentChannel >= channelsToScan.size()) {
        endScan(Completed);
        return;
    }
    // The controller is told to scan one channel per command. Every path below that gets as far as
    // reading a result sets this count back to 0.
    if (!setValue(QStringLiteral("inertial number_of_scan_channels %1").arg(1))) {
        failScan("Error: Unable to set channels to scan", tr("Scanning channel(s) aborted"));
        return;
    }
    const int channel = channelsToScan.at(currentChannel).toInt();
    bool scanSet = false;
    if (channel != 0) {
        label_channel->setText(tr("Scanning channel: ") + QString::number(channel) + QStringLiteral("..."));
        label_channel->repaint();
        // For example, channel 35 with dongle description D sends "inertial
        // scan_transceiver_channel t01 D 35".
        scanSet = setValue(QStringLiteral("inertial scan_transceiver_channel t01 %1 %2").arg(transceiverDescription).arg(channel));
    } else {
        label_channel->setText(tr("Scanning USB..."));
        label_channel->repaint();
        scanSet = setValue(QStringLiteral("inertial scan_transceiver_channel t01 usb"));
    }
    if (!scanSet) {
        failScan("Error: Unable to scan channel of dongle 01", tr("Scanning channel(s) aborted, error detected"));
        return;
    }
    char reply[IOManager::TextSize] = {0};
    const int run = scanRun;
    // waitAsyncReply runs the event loop with QEventLoop::AllEvents, so clicks, F3 and closing can
    // all be handled while a channel is being scanned.
    ioManager->prepareNextCommand(true, 20000, true);
    // For this asynchronous send, a return value of 1 means success. Elsewhere in this file
    // sendCommand signals success with 0.
    const bool scanned = ioManager->sendCommand(reply, "%s", "milvor2 inertial scan_sensors") == 1
                         && ioManager->waitAsyncReply(QEventLoop::AllEvents) == 0;
    if (run != scanRun) {
        // Restarted meanwhile (F3): this channel belongs to no scan now.
        setValue(QStringLiteral("inertial number_of_scan_channels %1").arg(0));
        return;
    }
    if (!scanned) {
        failScan("Error: Unable to scan sensors", tr("Scanning channel(s) aborted, error detected"));
        return;
    }
    reply[IOManager::TextSize - 1] = '\0';
    if (qstrcmp(reply, "milvor2 ok") != 0) {
        if (!setValue(QStringLiteral("inertial number_of_scan_channels %1").arg(0)))
            report(QStringLiteral("Error: Unable to set channels to scan"));
        failScan(nullptr, tr("Scanning channel(s) aborted, error detected"));
        return;
    }
    // Progress is the share of scanned channels, rounded. With 2 channels, the first gives int(50
    // + 0.5) = 50 and the second gives 100. It is shown once before the sensor count is polled and
    // again after the sensors are read.
    const int progress = int(100.0 / channelsToScan.size() * (scannedChannels + 1) + 0.5);
    updateProgress(progress);
    int found = -1;
    // Reads the count until it is no longer -1, for at most PollLimit reads. A failed read fails
    // the scan at once.
    for (int poll = 0; poll < PollLimit && found == -1; ++poll) {
        if (!getNumber(QStringLiteral("inertial number_of_scanned_sensors"), &found)) {
            failScan("Error: Unable to get numbers of sensors to scan",
                     tr("Scanning channel(s) aborted, timeout of scanning"));
            return;
        }
    }
    // If the count is still -1 after every poll, the channel count is reset to 0 and the scan
    // fails as timed out.
    if (found == -1) {
        setValue(QStringLiteral("inertial number_of_scan_channels %1").arg(0));
        failScan(nullptr, tr("Scanning channel(s) aborted, timeout of scanning"));
        return;
    }
    // A count outside the Numbered limit fails the scan before any sensor is read.
    if (!countInRange(found, CountLimit::Numbered)) {
        failScan("Error: Unable to get numbers of sensors to scan", tr("Scanning channel(s) aborted, error detected"));
        return;
    }
    add_sensor_to_foundList(found);
    if (!setValue(QStringLiteral("inertial number_of_scan_channels %1").arg(0)))
        report(QStringLiteral("Error: Unable to set channels to scan"));
    updateProgress(progress);
    ++currentChannel;
    ++scannedChannels;
    // When the last channel is done, the scan ends in this tick instead of waiting for the next
    // one.
    if (currentChannel >= channelsToScan.size())
        endScan(Completed);
}

void AddInertialSensorDlg::updateProgress(int value)
{
    progressBar_overall->setValue(qMin(value, 100));
    // repaint() draws the bar at once, because the controller calls that follow hold up normal
    // event processing.
    progressBar_overall->repaint();
}

void AddInertialSensorDlg::set_channel_label(const QString &text)
{
    label_channel->setText(tr("Scanning channel ") + text + QStringLiteral("..."));
}

// Every scan ends here. It stops the timer, restores the controls and sets the label from scanEnd.
// A Failed scan keeps the label that failScan already set.
void AddInertialSensorDlg::set_buttons_after_scan()
{
    timer.stop();
    // Apply becomes available only when the scan found at least one sensor.
    pushButton_apply->setEnabled(!foundSensors.isEmpty());
    pushButton_cancel->setEnabled(false);
    pushButton_scan->setEnabled(true);
    pushButton_exit->setEnabled(true);
    comboBox_scanMode->setEnabled(true);
    if (channelComboWasEnabled)
        comboBox_channel->setEnabled(true);
    // For example, a channel list of [0] gives "Scanning USB done", [35] gives "Scanning channel
    // done" and [35, 55] gives "Scanning channels done".
    const bool usb = channelsToScan.size() == 1 && channelsToScan.first().toInt() == 0;
    const QString what = usb ? tr("Scanning USB") : channelsToScan.size() == 1 ? tr("Scanning channel")
                                                                             : tr("Scanning channels");
    switch (scanEnd) {
    case Cancelled:
        progressBar_overall->setValue(0);
        label_channel->setText(what + tr(" aborted"));
        break;
    case Failed:
        progressBar_overall->setValue(100);
        break;
    case Completed:
        progressBar_overall->setValue(100);
        label_channel->setText(what + tr(" done"));
        break;
    }
}

// Reads count scanned sensors, each given as vendor, model, device and channel. A failed read
// stops the loop, but the sensors gathered so far are still added to the table. A reply with fewer
// than four words skips only that sensor.
void AddInertialSensorDlg::add_sensor_to_foundList(int count)
{
    QList<Sensor> list;
    for (int i = 1; i <= count; ++i) {
        QString reply;
        if (!getText(QStringLiteral("inertial scanned_sensor ") + GyroText::wireKey('d', i), &reply)) {
            report(QStringLiteral("Error: Unable to get informations of sensor to add"));
            break;
        }
        const QStringList words = GyroText::idWords(reply);
        if (words.size() < 4) {
            // Nothing could add this one again.
            report(QStringLiteral("Error: Unable to get informations of sensor to add"));
            continue;
        }
        Sensor s;
        s.vendorId = words.at(0);
        s.modelId = words.at(1);
        s.deviceId = words.at(2);
        s.channel = words.at(3).toInt();
        // A scanned sensor is marked inSystem when its device ID matches a known sensor.
        // update_table then shows that row ticked and locked.
        for (const Sensor &known : qAsConst(knownSensors))
            if (known.deviceId == s.deviceId)
                s.inSystem = true;
        QString model, vendor;
        if (!getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(s.vendorId, s.modelId), &model)) {
            report(QStringLiteral("Error: Unable to get description of sensor to add"));
            // A missing model or vendor description also stops the loop, and only the sensors
            // gathered so far are kept.
            break;
        }
        if (!getText(QStringLiteral("inertial sensor_vendor_desc ") + s.vendorId, &vendor)) {
            report(QStringLiteral("Error: Unable to get vendor description of sensor to add"));
            break;
        }
        s.modelDescription = GyroText::withoutDoubleQuotes(model);
        s.vendorDescription = GyroText::withoutDoubleQuotes(vendor);
        list << s;
    }
    if (!list.isEmpty())
        update_table(list);
}

void AddInertialSensorDlg::update_table(const QList<Sensor> &sensors)
{
    // Only the new rows are built. For example, with 3 sensors found earlier and 2 new ones, rows
    // 3 and 4 are filled and rows 0 to 2 stay untouched.
    const int first = foundSensors.size();
    foundSensors += sensors;
    tableWidget->setRowCount(foundSensors.size());
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int row = first; row < foundSensors.size(); ++row) {
        const Sensor &s = foundSensors.at(row);
        // The device ID is shown without single quotes, but the stored deviceId keeps them.
        QTableWidgetItem *device = new QTableWidgetItem(sensorIcon, GyroText::withoutSingleQuotes(s.deviceId));
        device->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        device->setFlags(shown);
        tableWidget->setItem(row, 0, device);
        QTableWidgetItem *vendor = new QTableWidgetItem(s.vendorDescription);
        vendor->setFlags(shown);
        tableWidget->setItem(row, 1, vendor);
        QTableWidgetItem *model = new QTableWidgetItem(s.modelDescription);
        model->setFlags(shown);
        tableWidget->setItem(row, 2, model);
        QTableWidgetItem *channel = new QTableWidgetItem(s.channel == 0 ? tr("USB") : QString::number(s.channel));
        channel->setFlags(shown);
        tableWidget->setItem(row, 3, channel);
        QTableWidgetItem *accept = new QTableWidgetItem;
        // The item is made checkable first. An inSystem row is then ticked and stripped of all
        // flags, so the user cannot untick it and apply skips it.
        accept->setFlags(accept->flags() | Qt::ItemIsUserCheckable);
        if (s.inSystem) {
            accept->setCheckState(Qt::Checked);
            accept->setFlags(Qt::NoItemFlags);
        } else {
            // New rows that are not in the system follow the accept-all box.
            accept->setCheckState(checkBox_acceptAll->isChecked() ? Qt::Checked : Qt::Unchecked);
        }
        tableWidget->setItem(row, AcceptColumn, accept);
        tableWidget->setRowHeight(row, 20);
    }
}

// --- ticks and apply --------------------------------------------------------------------

void AddInertialSensorDlg::updateApplyButton(bool flag)
{
    // Apply is enabled only when the caller's flag is set, Cancel is off (no multi-channel scan is
    // running) and at least one accept cell is ticked. Locked rows that are ticked also count.
    bool any = false;
    for (int r = 0; r < tableWidget->rowCount() && !any; ++r) {
        const QTableWidgetItem *accept = tableWidget->item(r, AcceptColumn);
        any = accept && accept->checkState() == Qt::Checked;
    }
    pushButton_apply->setEnabled(flag && !pushButton_cancel->isEnabled() && any);
}

void AddInertialSensorDlg::on_checkBox_acceptAll_stateChanged(int state)
{
    // While acceptAllActive is false, the cell-click handler is unticking the box itself, and that
    // must not clear every row.
    if (!acceptAllActive)
        return;
    for (int r = 0; r < tableWidget->rowCount(); ++r) {
        QTableWidgetItem *accept = tableWidget->item(r, AcceptColumn);
        // Locked rows have no flags and keep their state.
        if (accept && accept->flags() != Qt::NoItemFlags)
            accept->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    }
    updateApplyButton(true);
}

void AddInertialSensorDlg::on_tableWidget_cellClicked(int row, int column)
{
    // A click on an enabled accept cell unticks the accept-all box without changing the other
    // rows. Clicks on other cells only re-check Apply.
    if (column == AcceptColumn) {
        const QTableWidgetItem *accept = tableWidget->item(row, column);
        if (!accept || !(accept->flags() & Qt::ItemIsEnabled))
            return;
        acceptAllActive = false;
        checkBox_acceptAll->setChecked(false);
        acceptAllActive = true;
    }
    updateApplyButton(true);
}

// Returns 1 when the body is uncalibrated ("no") and has no inertial sensor ("none"), and 0
// otherwise. Returns -1 after reporting when either read fails, and the caller then stops the
// whole apply.
int AddInertialSensorDlg::isFreeBody(int body)
{
    const QString key = GyroText::wireKey('b', body);
    QString calibrated, sensor;
    if (!getText(QStringLiteral("body calibrated standard ") + key, &calibrated)) {
        report(QStringLiteral("Error: Unable to get calibration of body"));
        return -1;
    }
    if (!getText(QStringLiteral("body inertial_sensor standard ") + key, &sensor)) {
        report(QStringLiteral("Error: Unable to get inertial information of body"));
        return -1;
    }
    return calibrated == QLatin1String("no") && sensor == QLatin1String("none") ? 1 : 0;
}

void AddInertialSensorDlg::on_pushButton_apply_clicked()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // end restores the cursor and is called on every way out of apply, including each early
    // return.
    const auto end = [] { QApplication::restoreOverrideCursor(); };
    int maxBodies = 0;
    // If the body limit cannot be read, apply stops before any sensor is added.
    if (getCount(ioManager, &maxBodies, CountLimit::Numbered, "standard max_number_of_bodies") != 0) {
        report(QStringLiteral("Error: Unable to get max number of bodies"));
        end();
        return;
    }
    bool tableChanged = false;
    QList<Sensor> notAdded;
    // Table row i matches foundSensors[i], because update_table builds the rows in the same order.
    for (int row = 0; row < tableWidget->rowCount() && row < foundSensors.size(); ++row) {
        QTableWidgetItem *accept = tableWidget->item(row, AcceptColumn);
        // Only rows that are ticked and not locked are applied, so sensors already in the system
        // or already bound are skipped.
        if (!accept || accept->checkState() != Qt::Checked || accept->flags() == Qt::NoItemFlags)
            continue;
        const Sensor &s = foundSensors.at(row);
        char reply[IOManager::TextSize] = {0};
        const QByteArray command = QStringLiteral("milvor2 inertial add_sensor %1 %2").arg(s.sensorIdentifier()).arg(s.channel).toLatin1();
        if (ioManager->sendCommand(reply, "%s", command.constData()) != 0) {
            report(QStringLiteral("Error: Unable to add sensor"));
            end();
            return;
        }
        reply[IOManager::TextSize - 1] = '\0';
        // If the controller refuses one sensor, the whole apply stops with a message, and sensors
        // added in earlier rows stay added.
        if (qstrcmp(reply, "milvor2 ok") != 0) {
            end();
            QMessageBox::information(this, QStringLiteral("Information"),
                                     tr("Could not add sensor ") + GyroText::withoutSingleQuotes(s.deviceId),
                                     QMessageBox::Ok);
            return;
        }
        tableChanged = true;
        int bodyCount = 0;
        if (getCount(ioManager, &bodyCount, CountLimit::Numbered, "standard number_of_bodies") != 0) {
            report(QStringLiteral("Error: Unable to get number of bodies"));
            end();
            return;
        }
        bool hasStorage = true;
        // The storage query is made only from protocol 1.21 on. On older controllers, or when the
        // query fails, the sensor counts as having storage.
        if (backendVersions && backendVersions->protocolVersion >= VersionTriple(1, 21, -1)) {
            bool storage = true;
            if (ioManager->getBool(&storage, "inertial sensor_has_storage %s", s.sensorIdentifier().toLatin1().constData()) != 0)
                report(QStringLiteral("Error: Unable to get whether sensor has storage"));
            else
                hasStorage = storage;
        }
        // A sensor without storage stays added but is not bound to a body. Its row is locked so
        // later applies skip it.
        if (!hasStorage) {
            accept->setFlags(Qt::NoItemFlags);
            continue;
        }
        int body = 0;
        // The first free body among the existing ones is used.
        for (int b = 1; b <= bodyCount && body == 0; ++b) {
            const int free = isFreeBody(b);
            if (free < 0) {
                end();
                return;
            }
            if (free)
                body = b;
        }
        bool raised = false;
        // If no existing body is free, number_of_bodies is raised one step at a time up to
        // maxBodies until the new body is free. For example, 3 bodies with a limit of 5 tries 4,
        // then 5. The raised count stays set.
        for (int k = bodyCount + 1; body == 0 && k <= maxBodies; ++k) {
            if (!setValue(QStringLiteral("standard number_of_bodies %1").arg(k))) {
                report(QStringLiteral("Error: Unable to set number of bodies"));
                end();
                return;
            }
            const int free = isFreeBody(k);
            if (free < 0) {
                end();
                return;
            }
            if (free) {
                body = k;
                raised = true;
            }
        }
        // When no body is available, the added sensor goes into notAdded and is deleted again
        // after the loop.
        if (body == 0) {
            notAdded << s;
            continue;
        }
        // A body found among the existing ones may say why it refuses.
        ioManager->prepareNextCommand(false, 10000, raised);
        if (!setValue(QStringLiteral("body inertial_sensor standard %1 %2").arg(GyroText::wireKey('b', body), s.sensorIdentifier()))) {
            report(QStringLiteral("Error: Unable to set inertial sensor to body"));
            end();
            return;
        }
        // The row is locked so a second Apply does not add this sensor again.
        accept->setFlags(Qt::NoItemFlags);
    }
    // The owner's sensor table is refreshed once, after the loop, if any sensor was added.
    if (tableChanged && owner)
        owner->update_table();
    end();
    if (!notAdded.isEmpty()) {
        QString text = tr("Following sensors are not added:\n");
        for (const Sensor &s : qAsConst(notAdded)) {
            text += QLatin1Char('\n') + s.deviceId;
            char reply[IOManager::TextSize] = {0};
            const QByteArray command = QStringLiteral("milvor2 inertial delete_sensor %1").arg(s.sensorIdentifier()).toLatin1();
            // The delete replies are not checked. The message lists each device ID with its
            // quotes.
            ioManager->sendCommand(reply, "%s", command.constData());
        }
        text += tr("\n\n because the maximum number of bodies is reached.");
        QMessageBox::warning(this, tr("Sensor adding failed"), text, QMessageBox::Ok);
    }
}

// --- cancel, keys, closing -------------------------------------------------------------

void AddInertialSensorDlg::on_pushButton_cancel_clicked()
{
    // Cancel only sets a flag. The next tick ends the scan as Cancelled and restores the controls.
    abortRequested = true;
}

void AddInertialSensorDlg::keyPressEvent(QKeyEvent *event)
{
    // F3 starts a scan from any state, including while the scan button is disabled during a scan.
    if (event->key() == Qt::Key_F3) {
        on_pushButton_scan_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddInertialSensorDlg::reject()
{
    // Escape during a scan cancels it; the next tick ends it as any cancel
    // does, so the dialog never stays in the scanning state.
    if (timer.isActive())
        abortRequested = true;
}

void AddInertialSensorDlg::closeEvent(QCloseEvent *event)
{
    // Closing is refused while Cancel is enabled, which means during a multi-channel scan.
    // Single-channel and USB scans can be closed, and the timer is stopped.
    if (pushButton_cancel->isEnabled()) {
        event->ignore();
        return;
    }
    timer.stop();
    event->accept();
}

void AddInertialSensorDlg::on_pushButton_exit_clicked()
{
    // Exit only hides the dialog. Sensors already applied stay added, and update_and_exec clears
    // the dialog before it is shown again.
    hide();
}

#include "moc_addinertialsensordlg.cpp"
