/*
 * Lets the operator pick an active standard body whose inertial sensor is present and run the
 * controller's "inertial_handeye" calibration on it. A bus message reaches receiveMessage and is
 * queued as a signal. The slot stores requester and request, and update_and_exec then queries the
 * controller, fills m_entries and the combo box in step, preselects the requested body and starts
 * animation and tracking. A calibrate click stops tracking, turns hand-eye mode on for the sensor,
 * runs the progress and result dialogs, and ends hand-eye mode on every path after the mode was
 * switched on. Leaving by Exit or Escape sends "reopen" to the requester; the help dialog only
 * plays the same frames with its own timer.
 */
#include "hybridbodycalibrationdlg.h"

#include "backendversions.h"
#include "busnames.h"
#include "calibrationprogressdlg.h"
#include "controllercount.h"
#include "gyrofusionresources.h"
#include "gyrofusiontexts.h"
#include "hybridbodyresultcalibrationdlg.h"
#include "iomanager.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Matched as a prefix: the compare length leaves out the NUL, so any text that starts with these
// letters counts as an open request.
const char OpenKeyword[] = "OpenHybridBodyCalibration";
// Frames are numbered 1 to Frames; both update_image methods wrap back to 1 past this count.
const int Frames = 26;

QString framePath(int frame)
{
    // The frame number is zero-padded to four digits, so frame 7 loads ":/handeye_frame_0007.png".
    return QStringLiteral(":/handeye_frame_%1.png").arg(frame, 4, 10, QLatin1Char('0'));
}

// "standard body 01" for "standard b01".
QString bodyDisplayName(const QString &bodyId)
{
    // value() yields an empty string for a missing word, so an id without a blank gives "<id> body
    // " rather than failing.
    const QStringList words = bodyId.split(QLatin1Char(' '));
    return QStringLiteral("%1 body %2").arg(words.value(0), QString(words.value(1)).remove(QLatin1Char('b')));
}

// The label is parented to the given widget, which owns and deletes it; the object name is what
// connectSlotsByName and lookups by name see.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

HybridBodyCalibrationDlg::HybridBodyCalibrationDlg(IOManager *ioManager, QWidget *parent,
                                                   BackendVersions *backendVersions)
    : QDialog(parent), ioManager(ioManager), parentWidget(parent), backendVersions(backendVersions)
{
    // Must run before any ":/" pixmap or icon below is loaded, or they come out empty.
    initGyrofusionResources();
    setObjectName(QStringLiteral("HybridBodyDialog"));
    setWindowTitle(tr("Hybrid Body Calibration"));
    setWindowModality(Qt::ApplicationModal);
    resize(595, 300);
    setMinimumSize(595, 300);
    setMaximumSize(1000, 430);
    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *top = new QHBoxLayout;
    QGridLayout *grid = new QGridLayout;
    QLabel *label_name = namedLabel(this, "label_name", tr("&name"));
    label_name->setToolTip(tr("Select body (standard bodies with inertial sensor)"));
    comboBox_body = new QComboBox(this);
    comboBox_body->setObjectName(QStringLiteral("comboBox_body"));
    comboBox_body->setToolTip(label_name->toolTip());
    comboBox_body->setMinimumSize(200, 22);
    label_name->setBuddy(comboBox_body);
    grid->addWidget(label_name, 0, 0);
    grid->addWidget(comboBox_body, 0, 1);
    QLabel *label_deviceId_1 = namedLabel(this, "label_deviceId_1", tr("device ID"));
    label_deviceId_1->setToolTip(tr("Serial number of the selected body"));
    label_deviceId = namedLabel(this, "label_deviceId");
    grid->addWidget(label_deviceId_1, 1, 0);
    grid->addWidget(label_deviceId, 1, 1);
    label_vendor_1 = namedLabel(this, "label_vendor_1", tr("vendor"));
    label_vendor_1->setToolTip(tr("Vendor of the selected inertial sensor"));
    label_vendor = namedLabel(this, "label_vendor");
    grid->addWidget(label_vendor_1, 2, 0);
    grid->addWidget(label_vendor, 2, 1);
    // The vendor row stays hidden, but label_vendor is still filled on selection and its text is
    // handed to the result dialog.
    label_vendor_1->hide();
    label_vendor->hide();
    QLabel *label_model_1 = namedLabel(this, "label_model_1", tr("model"));
    label_model_1->setToolTip(tr("Model of the selected inertial sensor"));
    label_model = namedLabel(this, "label_model");
    grid->addWidget(label_model_1, 3, 0);
    grid->addWidget(label_model, 3, 1);
    label_sensorIcon = namedLabel(this, "label_sensorIcon");
    label_sensorIcon->setToolTip(tr("Serial number of the selected body"));
    grid->addWidget(label_sensorIcon, 1, 2);
    top->addLayout(grid);
    label_graphic = namedLabel(this, "label_graphic");
    label_graphic->setAlignment(Qt::AlignCenter);
    label_graphic->setPixmap(QPixmap(framePath(1)));
    top->addWidget(label_graphic);
    layout->addLayout(top);
    QLabel *label_2 = namedLabel(this, "label_2", tr("During the Hybrid Body Calibration move the target as shown in the picture"));
    label_2->setWordWrap(true);
    layout->addWidget(label_2);
    label_error = namedLabel(this, "label_error");
    layout->addWidget(label_error);
    QHBoxLayout *buttons = new QHBoxLayout;
    pushButton_help = new QPushButton(tr("&Help"), this);
    pushButton_help->setObjectName(QStringLiteral("pushButton_help"));
    pushButton_help->setToolTip(tr("Open help dialog"));
    pushButton_calibrate = new QPushButton(tr("&Calibrate"), this);
    pushButton_calibrate->setObjectName(QStringLiteral("pushButton_calibrate"));
    pushButton_calibrate->setToolTip(tr("Start the hybrid calibration"));
    pushButton_exit = new QPushButton(tr("E&xit"), this);
    pushButton_exit->setObjectName(QStringLiteral("pushButton_exit"));
    pushButton_exit->setToolTip(tr("Discard changes and close the dialog"));
    for (QPushButton *b : {pushButton_help, pushButton_calibrate, pushButton_exit})
        b->setMinimumSize(77, 22);
    // With auto-default off, pressing Enter does not fire Help or Calibrate.
    pushButton_help->setAutoDefault(false);
    pushButton_calibrate->setAutoDefault(false);
    buttons->addWidget(pushButton_help);
    buttons->addWidget(pushButton_calibrate);
    buttons->addStretch();
    buttons->addWidget(pushButton_exit);
    layout->addLayout(buttons);
    // Exit goes through reject, so tracking is stopped and a waiting requester is sent "reopen".
    connect(pushButton_exit, &QPushButton::clicked, this, &HybridBodyCalibrationDlg::reject);

    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    sensorPixmap = QPixmap(QStringLiteral(":/inertial_en"));
    // m_registered is true only when registration returned 0; unregisterReceiver relies on it to
    // leave the bus only once.
    if (ioManager)
        m_registered = ioManager->registerReceiver(BusTarget::HybridBodyCalibration, this) == 0;
    // receiveMessage runs in the sender's thread; the queued connection moves the opening onto
    // this dialog's event loop.
    connect(this, &HybridBodyCalibrationDlg::openHybridBodyCalibrationDialog, this,
            &HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog, Qt::QueuedConnection);
    // 200 ms per frame, so the 26 frames loop about every 5.2 seconds.
    m_animation.setInterval(200);
    connect(&m_animation, &QTimer::timeout, this, &HybridBodyCalibrationDlg::update_image);
    // Wires the on_<object>_<signal> slots by the object names set above; renaming comboBox_body
    // or a button silently drops its slot.
    QMetaObject::connectSlotsByName(this);
}

void HybridBodyCalibrationDlg::unregisterReceiver()
{
    // Stops the animation even when nothing was registered, so the method can be called more than
    // once.
    m_animation.stop();
    if (ioManager && m_registered)
        ioManager->unregisterReceiver(BusTarget::HybridBodyCalibration, this);
    m_registered = false;
}

int HybridBodyCalibrationDlg::receiveMessage(int type, const char *sender, const char *text)
{
    // Only a missing sender yields 1; every other message, handled or ignored, yields 0.
    if (!sender)
        return 1;
    if (type != BusType::Ordinary || !text || std::strncmp(text, OpenKeyword, sizeof(OpenKeyword) - 1) != 0)
        return 0;
    // The request is everything after the first blank, so "OpenHybridBodyCalibration
    // standard|3|full" passes "standard|3|full"; without a blank the request is empty.
    const QString message = QString::fromLatin1(text);
    const int blank = message.indexOf(QLatin1Char(' '));
    emit openHybridBodyCalibrationDialog(QString::fromLatin1(sender), blank < 0 ? QString() : message.mid(blank + 1));
    return 0;
}

// --- controller access -------------------------------------------------------------

void HybridBodyCalibrationDlg::report(const QString &text)
{
    // Without an IOManager the report is dropped.
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

bool HybridBodyCalibrationDlg::getText(const QString &parameter, QString *value)
{
    // The buffer is zeroed, and the last byte is forced to NUL after the call, so even a reply
    // that fills the buffer ends inside it.
    char reply[IOManager::TextSize] = {0};
    // The parameter goes in as a "%s" argument, so a '%' in it is never read as a format.
    if (!ioManager || ioManager->getString(reply, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    // On failure *value is left untouched; callers that pass an empty string see it stay empty.
    reply[IOManager::TextSize - 1] = '\0';
    *value = QString::fromLatin1(reply);
    return true;
}

bool HybridBodyCalibrationDlg::getFlag(const QString &parameter, bool *value)
{
    // *value is written only on success; callers set their own fallback when this returns false.
    bool v = false;
    if (!ioManager || ioManager->getBool(&v, "%s", parameter.toLatin1().constData()) != 0)
        return false;
    *value = v;
    return true;
}

bool HybridBodyCalibrationDlg::setValue(const QString &text)
{
    return ioManager && ioManager->setParameter("%s", text.toLatin1().constData()) == 0;
}

bool HybridBodyCalibrationDlg::protocolAtLeast(int minor) const
{
    // Compared against major version 1 with the given minor; false when no version information was
    // passed in.
    return backendVersions && backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

bool HybridBodyCalibrationDlg::isConfigLocked()
{
    QString reply;
    // A query that fails, or an older protocol, counts as not locked; only an exact "no" locks.
    return protocolAtLeast(9) && getText(QStringLiteral("config is_changeable"), &reply) && reply == QLatin1String("no");
}

bool HybridBodyCalibrationDlg::isInertialAvailable()
{
    QString reply;
    // Only an exact "yes" from a controller of protocol 1.12 or later counts as available.
    return protocolAtLeast(12) && getText(QStringLiteral("inertial available"), &reply) && reply == QLatin1String("yes");
}

bool HybridBodyCalibrationDlg::hasHybridBody()
{
    int n = 0;
    // A failed count is taken as zero sensors, which makes the result false.
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0)
        n = 0;
    for (int i = 1; i <= n; ++i) {
        QString id, body;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', i), &id)) {
            report(QStringLiteral("Could not get informations of sensor %1").arg(i));
            continue;   // no sensor to ask about
        }
        // An unreadable body counts as "none", so only a sensor with a readable body other than
        // "none" makes this true; it stops at the first one.
        if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body))
            body = QStringLiteral("none");
        if (body != QLatin1String("none"))
            return true;
    }
    return false;
}

// --- the form -----------------------------------------------------------------------

void HybridBodyCalibrationDlg::showAvailability(bool ok, const QString &text)
{
    // The lock icon replaces the parent's icon whenever the configuration is locked, whatever ok
    // is.
    setWindowIcon(locked ? lockIcon : (parentWidget ? parentWidget->windowIcon() : QIcon()));
    // Locked disables the form even when ok; the error label then shows the text given, which is
    // empty in that case.
    if (ok && !locked) {
        label_error->clear();
        label_error->hide();
        comboBox_body->setEnabled(true);
        pushButton_calibrate->setEnabled(true);
    } else {
        label_error->setText(QStringLiteral("<b><font color=red>") + text + QStringLiteral("</font></b>"));
        label_error->show();
        comboBox_body->setEnabled(false);
        pushButton_calibrate->setEnabled(false);
    }
    // The icon is set every time, but on_comboBox_body_activated decides whether it is shown.
    label_sensorIcon->setPixmap(sensorPixmap);
}

void HybridBodyCalibrationDlg::fillBodyList(bool read)
{
    // Combo box and m_entries are cleared and filled together, so combo index i always refers to
    // m_entries[i]; selection and calibrate depend on that.
    comboBox_body->clear();
    m_entries.clear();
    if (!read)
        return;
    int count = 0;
    if (getCount(ioManager, &count, CountLimit::Numbered, "standard number_of_bodies") != 0) {
        report(QStringLiteral("Error: Unable to get number of bodies"));
        count = 0;
    }
    for (int n = 1; n <= count; ++n) {
        HybridBodyEntry entry;
        // Bodies are asked by key "standard b01" up to the reported count.
        entry.bodyId = QStringLiteral("standard ") + GyroText::wireKey('b', n);
        QString sensor;
        if (!getText(QStringLiteral("body inertial_sensor ") + entry.bodyId, &sensor)) {
            report(QStringLiteral("Could not get information of sensor: ") + entry.bodyId);
            // A body is dropped when its sensor query fails, it has no sensor, presence cannot be
            // read, the sensor is absent, the id has fewer than three words, or the body is
            // inactive.
            continue;
        }
        if (sensor == QLatin1String("none"))
            continue;
        bool present = false;
        if (!getFlag(QStringLiteral("inertial sensor_present ") + sensor, &present)) {
            report(QStringLiteral("Error: Unable to info inertial sensor is present"));
            continue;
        }
        // Runs of blanks count as one here. A sensor "v1 m2 'S9'" gives vendorId "v1", modelId
        // "m2" and deviceId "S9", and sensorIdentifier rebuilds "v1 m2 'S9'".
        const QStringList words = GyroText::replyWords(sensor);
        if (!present || words.size() < 3)
            continue;
        entry.vendorId = words.at(0);
        entry.modelId = words.at(1);
        entry.deviceId = GyroText::withoutSingleQuotes(words.at(2));
        QString vendor, model;
        // Vendor and model descriptions are optional; a failed query leaves them empty.
        if (getText(QStringLiteral("inertial sensor_vendor_desc ") + entry.vendorId, &vendor))
            entry.vendorDescription = GyroText::withoutDoubleQuotes(vendor);
        if (getText(QStringLiteral("inertial sensor_model_desc %1 %2").arg(entry.vendorId, entry.modelId), &model))
            entry.modelDescription = GyroText::withoutDoubleQuotes(model);
        if (!getFlag(QStringLiteral("body active ") + entry.bodyId, &entry.active)) {
            report(QStringLiteral("Could not get active status of body: ") + entry.bodyId);
            entry.active = false;
        }
        if (!getFlag(QStringLiteral("body calibrated ") + entry.bodyId, &entry.calibrated)) {
            report(QStringLiteral("Could not get calibration status of body: ") + entry.bodyId);
            entry.calibrated = false;
        }
        QString desc;
        if (!getText(QStringLiteral("body desc ") + entry.bodyId, &desc))
            report(QStringLiteral("Could not get description of sensor: ") + entry.bodyId);
        // A failed description query leaves desc empty, so the item falls back to the bare display
        // name.
        desc = GyroText::withoutDoubleQuotes(desc);
        const QString name = bodyDisplayName(entry.bodyId);
        // Activity is checked only after all queries, so inactive bodies still cost their round
        // trips.
        if (!entry.active)
            continue;
        // Description "Wand" on body 3 gives "Wand (standard body 03)"; an empty one gives
        // "standard body 03".
        comboBox_body->addItem(desc.isEmpty() ? name : desc + QStringLiteral(" (%1)").arg(name));
        m_entries << entry;
    }
}

int HybridBodyCalibrationDlg::update_and_exec()
{
    QString text;
    bool ok = true;
    locked = isConfigLocked();
    const bool available = isInertialAvailable();
    // A controller below protocol 1.12 gets the dialog without refilling the list, starting the
    // animation or starting tracking.
    if (!protocolAtLeast(12)) {
        availabilityOk = false;
        showAvailability(false, tr("This controller does not support hybrid sensors - please update your controller"));
        return exec();
    }
    // Checks in order: inertial tracking available, some sensor bound to a body, room calibration;
    // the first failing one sets the message.
    if (!available) {
        text = tr("Hybrid Tracking is not available");
        ok = false;
    } else if (!hasHybridBody()) {
        text = tr("No hybrid body is available");
        ok = false;
    } else {
        QString calibration;
        if (!getText(QStringLiteral("cal available inertial_handeye"), &calibration))
            report(QStringLiteral("Could not get calibration information"));
        // A failed calibration query leaves the string empty, which is not "no", so it counts as a
        // valid room calibration.
        if (calibration == QLatin1String("no")) {
            text = tr("No valid room calibration");
            ok = false;
        }
    }
    availabilityOk = ok;
    showAvailability(ok, text);
    int index = -1;
    // hasHybridBody is asked again here, repeating its controller queries.
    if (available && hasHybridBody()) {
        fillBodyList(true);
        index = comboBox_body->currentIndex();
    } else {
        fillBodyList(false);
    }
    // Brings the labels and the calibrate button in line with the current item; -1 clears them and
    // disables calibrate.
    on_comboBox_body_activated(index);
    // Only a request from another plugin, and only when the form is usable, moves the selection.
    // "standard|3|full" looks for "standard b03"; the third part is not used.
    if (!m_requester.isEmpty() && ok) {
        const QStringList parts = m_request.split(QLatin1Char('|'));
        index = -1;
        bool numberOk = false;
        const int number = parts.value(1).toInt(&numberOk);
        // A request without its number selects nothing.
        if (parts.size() >= 2 && numberOk) {
            const QString wanted = QStringLiteral("%1 %2").arg(parts.at(0), GyroText::wireKey('b', number));
            for (int i = 0; i < m_entries.size() && index < 0; ++i)
                if (m_entries.at(i).bodyId == wanted)
                    index = i;
        }
        // No matching entry sets index -1, which leaves nothing selected and calibrate disabled.
        comboBox_body->setCurrentIndex(index);
        on_comboBox_body_activated(index);
    }
    m_frame = 1;
    m_animation.start();
    // Tracking is started only when the controller reports "none" or "err".
    ensureMeasurementRunning();
    return exec();
}

void HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog(const QString &src, const QString &msg)
{
    // The requester is kept until reject, which needs it to send "reopen"; exec blocks inside this
    // slot until the dialog closes.
    m_requester = src;
    m_request = msg;
    update_and_exec();
}

void HybridBodyCalibrationDlg::on_comboBox_body_activated(int index)
{
    if (index < 0 || index >= m_entries.size()) {
        label_deviceId->clear();
        label_vendor->clear();
        label_model->clear();
        label_sensorIcon->hide();
        pushButton_calibrate->setEnabled(false);
        return;
    }
    const HybridBodyEntry &entry = m_entries.at(index);
    label_deviceId->setText(entry.deviceId);
    label_vendor->setText(entry.vendorDescription);
    label_model->setText(entry.modelDescription);
    label_sensorIcon->show();
    // Locked or unavailable only disables the button and leaves the error label as
    // showAvailability set it.
    if (locked) {
        pushButton_calibrate->setEnabled(false);
    } else if (!availabilityOk) {
        pushButton_calibrate->setEnabled(false);
    } else if (entry.calibrated && entry.active) {
        label_error->clear();
        label_error->hide();
        pushButton_calibrate->setEnabled(true);
    } else {
        label_error->setText(QStringLiteral("<b><font color=red>%1</font></b>")
                                 .arg(entry.calibrated ? QString() : tr("Body is not optical calibrated")));
        label_error->show();
        pushButton_calibrate->setEnabled(false);
    }
}

// --- the run --------------------------------------------------------------------------

void HybridBodyCalibrationDlg::ensureMeasurementRunning()
{
    QString status;
    // A status that cannot be read does nothing; getText fails without an IOManager, so
    // sendCommand below is reached only with one.
    if (!getText(QStringLiteral("status active"), &status))
        return;
    // Tracking is started only from "none" or "err"; any other status is left as it is.
    if (status != QLatin1String("none") && status != QLatin1String("err"))
        return;
    char reply[IOManager::TextSize] = {0};
    if (ioManager->sendCommand(reply, "%s", "milvor2 tracking start") != 0)
        report(QStringLiteral("Could not start tracking"));
}

void HybridBodyCalibrationDlg::ensureMeasurementStopped()
{
    QString status;
    // Only a readable status other than "none" and "err" leads to a stop command.
    if (!getText(QStringLiteral("status active"), &status) || status == QLatin1String("none")
        || status == QLatin1String("err"))
        return;
    char reply[IOManager::TextSize] = {0};
    if (ioManager->sendCommand(reply, "%s", "milvor2 tracking stop") != 0)
        report(QStringLiteral("Could not stop tracking"));
}

void HybridBodyCalibrationDlg::endHandEyeMode(const QString &id)
{
    // A failed reset is only reported; tracking is restarted either way.
    if (!setValue(QStringLiteral("inertial sensor_handeye_calibrate %1 no").arg(id)))
        report(QStringLiteral("Could not reset hybrid calibration status of sensor: ") + id);
    ensureMeasurementRunning();
}

void HybridBodyCalibrationDlg::on_pushButton_calibrate_clicked()
{
    // Also guards the F3 path from keyPressEvent, which bypasses the disabled button.
    if (!pushButton_calibrate->isEnabled())
        return;
    const int index = comboBox_body->currentIndex();
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, so the entry stays the same even if m_entries is refilled while the nested dialogs
    // run their event loops.
    const HybridBodyEntry entry = m_entries.at(index);
    const QString id = entry.sensorIdentifier();
    // Tracking is stopped while hand-eye mode is switched on and is restarted below.
    ensureMeasurementStopped();
    ioManager->prepareNextCommand(false, 5000, false);
    // A failed switch is only reported; the run still goes on.
    if (!setValue(QStringLiteral("inertial sensor_handeye_calibrate %1 yes").arg(id)))
        report(QStringLiteral("Could not set hybrid calibration of sensor: ") + id);
    // Only calibrated bodies are set active again.
    if (entry.calibrated && !setValue(QStringLiteral("body active %1 yes").arg(entry.bodyId)))
        report(QStringLiteral("Could not set body settings: ") + entry.bodyId);
    ensureMeasurementRunning();
    QString status;
    // An unreadable status or "err" means tracking did not start; "wait" is reported as a possibly
    // disconnected camera. Both leave through endHandEyeMode.
    if (!getText(QStringLiteral("status active"), &status) || status == QLatin1String("err")) {
        report(QStringLiteral("Error: Cannot start hybrid calibration"));
        endHandEyeMode(id);
        return;
    }
    if (status == QLatin1String("wait")) {
        report(QStringLiteral("Error: Cannot start hybrid calibration. Maybe camera is disconnected"));
        endHandEyeMode(id);
        return;
    }
    int result = 0;
    {
        // Scoped so the progress dialog is destroyed before the new residual is read.
        CalibrationProgressDlg progress(ioManager, this, backendVersions, false);
        result = progress.runCalibration("inertial_handeye");
    }
    // Only a result of 1 reads the new values and shows the result dialog; any other result goes
    // straight to endHandEyeMode.
    if (result == 1) {
        double residual = 0;
        // A residual is required; without it the run is abandoned.
        if (ioManager->getDouble(&residual, "inertial new_sensor_handeye_residual %s", id.toLatin1().constData()) != 0) {
            report(QStringLiteral("Error: Cannot activate hybrid calibration"));
            endHandEyeMode(id);
            return;
        }
        double delay = 0;
        // The delay exists from protocol 1.21 on; an older controller or a failed query gives 0.
        if (protocolAtLeast(21)
            && ioManager->getDouble(&delay, "inertial new_sensor_delay %s", id.toLatin1().constData()) != 0)
            delay = 0;
        HybridBodyResultCalibrationDlg resultDialog(ioManager, this, {entry.vendorId, entry.modelId, entry.deviceId},
                                                    comboBox_body->currentText(), label_vendor->text(),
                                                    label_model->text(), residual, delay);
        resultDialog.update_and_execute();
    }
    // Hand-eye mode is ended after the result dialog returns, whatever was chosen there.
    endHandEyeMode(id);
}

// --- closing, keys, animation, help ---------------------------------------------------

void HybridBodyCalibrationDlg::closeEvent(QCloseEvent *event)
{
    // Unlike reject, closing by the window frame sends no "reopen".
    ensureMeasurementStopped();
    comboBox_body->setEnabled(true);
    // The window frame only hides the dialog; requester and request stay.
    event->accept();
    hide();
}

void HybridBodyCalibrationDlg::reject()
{
    ensureMeasurementStopped();
    comboBox_body->setEnabled(true);
    if (!m_requester.isEmpty() && ioManager) {
        // The bytes are copied before m_requester is cleared, so the target stays valid; clearing
        // first means a second reject sends nothing.
        const QByteArray target = m_requester.toLatin1();
        m_requester.clear();
        ioManager->sendMessage(target.constData(), BusTarget::HybridBodyCalibration, BusType::Ordinary, BusText::Reopen);
    }
    m_request.clear();
    QDialog::reject();
}

void HybridBodyCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    // F3 is a shortcut for Calibrate and obeys the same enabled check.
    if (event->key() == Qt::Key_F3) {
        on_pushButton_calibrate_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HybridBodyCalibrationDlg::update_image()
{
    // After frame 26 the counter is 27, so the next tick resets it to 1; an outside change to
    // m_frame is corrected the same way.
    if (m_frame < 1 || m_frame > Frames)
        m_frame = 1;
    label_graphic->setPixmap(QPixmap(framePath(m_frame)));
    ++m_frame;
}

void HybridBodyCalibrationDlg::on_pushButton_help_clicked()
{
    // The help dialog has its own timer and frame counter; the timer runs only while its exec is
    // open.
    HybridBodyCalibrationHelpDlg help;
    help.animationTimer()->start();
    help.exec();
    help.animationTimer()->stop();
}

// Created without a parent, so it is not owned by the calibration dialog;
// on_pushButton_help_clicked keeps it on the stack.
HybridBodyCalibrationHelpDlg::HybridBodyCalibrationHelpDlg() : QDialog(nullptr)
{
    initGyrofusionResources();
    setObjectName(QStringLiteral("HybridBodyHelpDialog"));
    setWindowTitle(tr("Hybrid Body Calibration Help"));
    resize(490, 362);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The hybrid body calibration determines the relative orientation between"), this));
    layout->addWidget(new QLabel(tr("the body calibration and the inertial sensor attached."), this));
    label_graphic = namedLabel(this, "label_graphic");
    label_graphic->setPixmap(QPixmap(framePath(1)));
    label_graphic->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_graphic);
    for (const QString &line : {tr("How to do a hybrid body calibration?"), tr("- move the body inside of the tracking volume"),
                                tr("- rotate the body during the whole calibration"), tr("     as shown in the picture"),
                                tr("Requirements"), tr("- a valid room calibration"), tr("- a body calibration")})
        layout->addWidget(new QLabel(line, this));
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QHBoxLayout *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    // Exit only closes; the caller stops the timer after exec returns.
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(exit);
    layout->addLayout(row);
    m_animation.setInterval(200);
    connect(&m_animation, &QTimer::timeout, this, &HybridBodyCalibrationHelpDlg::update_image);
}

void HybridBodyCalibrationHelpDlg::update_image()
{
    // Same wrap as the calibration dialog: frames 1 to 26, then back to 1.
    if (m_frame < 1 || m_frame > Frames)
        m_frame = 1;
    label_graphic->setPixmap(QPixmap(framePath(m_frame)));
    ++m_frame;
}

#include "moc_hybridbodycalibrationdlg.cpp"
