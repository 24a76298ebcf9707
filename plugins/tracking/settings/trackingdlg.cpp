/*
 * Reads the controller's tracking options into the dialog each time update_and_exec opens it, and
 * sends them only when OK follows an edit made while the dialog was visible. At opening it keeps
 * the flags it read in the AtOpen members, so Cancel after an edit writes those back. markChanged
 * sets settingsChanged, which both buttons check. Every option is gated by the controller's
 * protocol version and by the configuration lock, which disables the editing widgets. The
 * preferences file is read in the constructor and written in the destructor, and the tracking
 * pulse keeps its own changed flag, which OK also checks.
 */
#include "trackingdlg.h"

#include "controllercount.h"
#include "backendversions.h"
#include "fixedangledlg.h"
#include "iomanager.h"
#include "trackingpreferences.h"
#include "trackingsupport.h"
#include "trackingtexts.h"

#include <QDir>

namespace {

// Turns a flag into the word the controller expects; setYesNo fills it into the format's %s.
const char *yesNo(bool on)
{
    return on ? "yes" : "no";
}

}

TrackingDlg::TrackingDlg(IOManager *io, QWidget *parent, BackendVersions *versions, const QString &version)
    : QDialog(parent), ioManager(io), backendVersions(versions), parentWidget(parent), moduleVersion(version)
{
    setupUi(this);
    // SetFixedSize makes the dialog follow its layout's size hint, so the widgets hidden later
    // (restart box, pulse frame, Advanced) shrink it instead of leaving gaps.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));

    preferencesFolder = QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/trackingsettings/") + moduleVersion
                        + QStringLiteral("/config");
    // Must come before the model check, because it sets showAutoRestart, which the else branch
    // uses.
    readPreferences();

    if (backendVersions->model == QLatin1String("ZENTIQ")) {
        setWindowTitle(tr("Body Settings"));
        checkBox_autoReStart->hide();
        enforceAutoRestart();
    } else {
        setWindowTitle(tr("Tracking Settings"));
        checkBox_autoReStart->setVisible(showAutoRestart);
    }
    comboBox_5dofAxis->addItems({QStringLiteral("x"), QStringLiteral("-x"), QStringLiteral("y"), QStringLiteral("-y"),
                                 QStringLiteral("z"), QStringLiteral("-z")});
    // No item is selected until readCentralAxis matches one, and applyCentralAxis sends nothing
    // while the index stays -1; the dialog is not visible yet, so markChanged ignores this change.
    comboBox_5dofAxis->setCurrentIndex(-1);
}

TrackingDlg::~TrackingDlg()
{
    writePreferences();
}

QString TrackingDlg::preferencesFile() const
{
    return QDir(preferencesFolder).filePath(trackingPreferencesFileName());
}

bool TrackingDlg::protocolAtLeast(int major, int minor) const
{
    return tracking::protocolAtLeast(backendVersions, major, minor);
}

void TrackingDlg::postEvent(const QString &text)
{
    tracking::postEvent(ioManager, text);
}

bool TrackingDlg::readYes(const char *parameter)
{
    // Starts empty, so a failed read can never compare equal to "yes".
    char reply[IOManager::TextSize] = "";
    return ioManager->getString(reply, "%s", parameter) == 0 && qstrcmp(reply, "yes") == 0;
}

void TrackingDlg::setYesNo(const char *format, bool on)
{
    ioManager->setParameter(format, yesNo(on));
}

void TrackingDlg::enforceAutoRestart()
{
    // Nothing is sent when the controller already reports "yes" or is older than protocol 0.14.
    if (protocolAtLeast(0, 14) && !readYes("tracking auto_restart"))
        ioManager->setParameter("tracking auto_restart yes");
}

bool TrackingDlg::isConfigLocked()
{
    // Before protocol 1.9 the lock is not queried and the configuration counts as unlocked.
    if (!protocolAtLeast(1, 9))
        return false;
    char reply[IOManager::TextSize] = "";
    // Only an explicit "no" locks; a failed read or any other reply leaves the configuration
    // editable.
    return ioManager->getString(reply, "config is_changeable") == 0 && qstrcmp(reply, "no") == 0;
}

bool TrackingDlg::hasFixedAngles()
{
    if (!protocolAtLeast(1, 6))
        return false;
    int n = 0;
    // A failed count is taken as zero bodies, so the loop is skipped and the result is false.
    if (getCount(ioManager, &n, CountLimit::Numbered, "standard number_of_bodies") != 0)
        n = 0;
    bool any = false;
    // Every body is read, also after the first one with a fixed angle.
    for (int number = 1; number <= n; ++number) {
        char reply[IOManager::TextSize] = "";
        // "%.2d" pads the body number to two digits: body 3 asks for "standard fixed_angle b03".
        if (ioManager->getString(reply, "standard fixed_angle b%.2d", number) == 0 && hasFixedAngle(QString::fromLatin1(reply)))
            any = true;
    }
    return any;
}

int TrackingDlg::update_and_exec()
{
    configLocked = isConfigLocked();
    // The unlocked branch re-enables only three of the seven widgets; the auto start, restart and
    // 5DOF controls are enabled further down, and only when the protocol allows them.
    if (configLocked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(checkBox_force3d), static_cast<QWidget *>(checkBox_autoStart),
                           static_cast<QWidget *>(checkBox_autoReStart), static_cast<QWidget *>(pushButton_ok),
                           static_cast<QWidget *>(pushButton_advanced), static_cast<QWidget *>(label_setAxis5dof),
                           static_cast<QWidget *>(comboBox_5dofAxis)})
            w->setEnabled(false);
    } else {
        // Without a parent the dialog gets an empty icon, which clears a lock icon left from an
        // earlier opening.
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
        checkBox_force3d->setEnabled(true);
        pushButton_ok->setEnabled(true);
        pushButton_advanced->setEnabled(true);
    }

    // hasFixedAngles is false before protocol 1.6, so on such controllers only the stored
    // preference can show the button, and that is the case in which it is shown disabled.
    advancedVisible = fixedAnglePreference || hasFixedAngles();
    if (advancedVisible) {
        pushButton_advanced->show();
        if (!protocolAtLeast(1, 6)) {
            postEvent(tr("TrackingSettings: Old version of Lumacam Controller"));
            pushButton_advanced->setEnabled(false);
        } else {
            // Usable under a lock too: the fixed angles dialog can be looked at.
            pushButton_advanced->setEnabled(true);
        }
    } else {
        pushButton_advanced->hide();
    }

    if (!showAutoRestart) {
        // autoRestartAtOpen, read further down, then holds the value just sent, so Cancel restores
        // the automatic restart as switched on.
        if (protocolAtLeast(0, 14) && !configLocked)
            ioManager->setParameter("tracking auto_restart yes");
        checkBox_autoReStart->hide();
    }

    // On a second opening the dialog is hidden again, so the setChecked calls below do not count
    // as changes.
    calculateMarkerAtOpen = readYes("standard calculate_marker");
    checkBox_force3d->setChecked(calculateMarkerAtOpen);

    if (protocolAtLeast(0, 14)) {
        checkBox_autoStart->setEnabled(!configLocked);
        autoStartAtOpen = readYes("tracking auto_start");
        checkBox_autoStart->setChecked(autoStartAtOpen);
        checkBox_autoReStart->setEnabled(!configLocked);
        autoRestartAtOpen = readYes("tracking auto_restart");
        checkBox_autoReStart->setChecked(autoRestartAtOpen);
    } else {
        // Before protocol 0.14 the AtOpen flags keep their earlier values, but restoreSettings
        // does not send them to such controllers.
        checkBox_autoStart->setEnabled(false);
        checkBox_autoReStart->setEnabled(false);
    }

    if (protocolAtLeast(1, 12)) {
        readCentralAxis();
        // When locked, the label and combo stay disabled by the lock branch above.
        if (!configLocked) {
            label_setAxis5dof->setEnabled(true);
            comboBox_5dofAxis->setEnabled(true);
        }
    } else {
        label_setAxis5dof->setEnabled(false);
        comboBox_5dofAxis->setEnabled(false);
    }

    frame_trackingPulse->hide();
    // Cleared after every setter above, so a change from an earlier opening is not applied again.
    settingsChanged = false;
    return exec();
}

void TrackingDlg::readCentralAxis()
{
    char reply[IOManager::TextSize] = "";
    // A failed read clears both the selection and the text of a non-standard axis.
    if (ioManager->getString(reply, "tracking axis_5dof_central") != 0) {
        comboBox_5dofAxis->setCurrentIndex(-1);
        label_display5dof->clear();
        return;
    }
    double vector[3];
    parseCentralAxis(QString::fromLatin1(reply), vector);
    const int index = centralAxisIndex(vector);
    if (index >= 0) {
        comboBox_5dofAxis->setCurrentIndex(index);
        label_display5dof->clear();
    } else {
        label_display5dof->setText(centralAxisText(vector));
    }
}

void TrackingDlg::markChanged()
{
    // What update_and_exec sets before showing is no change.
    if (isVisible())
        settingsChanged = true;
}

void TrackingDlg::on_checkBox_force3d_stateChanged(int)
{
    markChanged();
}

void TrackingDlg::on_checkBox_autoStart_stateChanged(int)
{
    markChanged();
}

void TrackingDlg::on_checkBox_autoReStart_stateChanged(int)
{
    markChanged();
}

void TrackingDlg::on_comboBox_5dofAxis_currentIndexChanged(QString)
{
    markChanged();
}

void TrackingDlg::applySettings()
{
    // Every flag is sent, not only the one that changed.
    setYesNo("standard calculate_marker %s", checkBox_force3d->isChecked());
    if (protocolAtLeast(0, 14)) {
        setYesNo("tracking auto_start %s", checkBox_autoStart->isChecked());
        // Sent also while the box is hidden: it holds the value read.
        setYesNo("tracking auto_restart %s", checkBox_autoReStart->isChecked());
    }
    applyCentralAxis();
}

void TrackingDlg::applyCentralAxis()
{
    const int index = comboBox_5dofAxis->currentIndex();
    // With no axis selected nothing is sent. Otherwise the vector goes out with three decimals:
    // index 3 ("-y") sends "0.000 -1.000 0.000".
    if (index < 0)
        return;
    double v[3];
    centralAxisVector(index, v);
    if (ioManager->setParameter("tracking axis_5dof_central %.3f %.3f %.3f", v[0], v[1], v[2]) != 0)
        postEvent(tr("Error: Unable to set values of the 5DOF central axis"));
}

void TrackingDlg::restoreSettings()
{
    // Writes back the three flags read at opening; the central axis has no stored value and is not
    // sent here.
    setYesNo("standard calculate_marker %s", calculateMarkerAtOpen);
    if (protocolAtLeast(0, 14)) {
        setYesNo("tracking auto_start %s", autoStartAtOpen);
        setYesNo("tracking auto_restart %s", autoRestartAtOpen);
    }
}

void TrackingDlg::on_pushButton_ok_clicked()
{
    if (settingsChanged)
        applySettings();
    // Pulse changes are applied independently of the other settings.
    if (pulseChanged)
        applyTrackingPulse();
    accept();
}

void TrackingDlg::on_pushButton_cancel_clicked()
{
    if (settingsChanged)
        restoreSettings();
    reject();
}

void TrackingDlg::on_pushButton_advanced_clicked()
{
    // A modal child on the stack, destroyed when its exec returns; its result is not used.
    FixedAngleDlg fixedAngles(ioManager, this, backendVersions);
    fixedAngles.update_and_exec();
}

// --- tracking pulse ------------------------------------------------------------------

void TrackingDlg::markPulseChanged()
{
    if (pulseArmed)
        pulseChanged = true;
}

void TrackingDlg::updatePulseControls()
{
    const bool synchronous = radioButton_cameraSynchronous->isChecked();
    const bool frequency = radioButton_frequency->isChecked();
    const bool sensor = radioButton_inertialSensor->isChecked();
    // With no radio button checked, both the frequency and the sensor inputs stay enabled.
    const bool none = !synchronous && !frequency && !sensor;
    doubleSpinBox_frequency->setEnabled(frequency || none);
    comboBox_inertialSensor->setEnabled(sensor || none);
}

void TrackingDlg::on_radioButton_inertialSensor_toggled(bool)
{
    updatePulseControls();
    markPulseChanged();
}

void TrackingDlg::on_radioButton_frequency_toggled(bool)
{
    updatePulseControls();
    markPulseChanged();
}

void TrackingDlg::on_radioButton_cameraSynchronous_toggled(bool)
{
    updatePulseControls();
    markPulseChanged();
}

void TrackingDlg::on_comboBox_inertialSensor_currentIndexChanged(int)
{
    markPulseChanged();
}

void TrackingDlg::on_doubleSpinBox_frequency_valueChanged(double)
{
    markPulseChanged();
}

void TrackingDlg::applyTrackingPulse()
{
    // Controllers older than protocol 1.21 get nothing; only the event is posted.
    if (!protocolAtLeast(1, 21)) {
        postEvent(tr("Error: Unable to set inertial tracking settings"));
        return;
    }
    if (radioButton_cameraSynchronous->isChecked()) {
        if (ioManager->setParameter("tracking pulse synchronous_cameras") != 0)
            postEvent(tr("Error: Unable to set inertial tracking synchronous to cameras"));
    } else if (radioButton_inertialSensor->isChecked()) {
        // The sensor's identifier is the item's data, not its shown text, and it is sent in
        // Latin-1.
        const QByteArray sensor = comboBox_inertialSensor->currentData().toString().toLatin1();
        if (ioManager->setParameter("tracking pulse inertial_sensor %s", sensor.constData()) != 0)
            postEvent(tr("Error: Unable to set inertial tracking to sensor"));
    } else if (radioButton_frequency->isChecked()) {
        // "%f" sends the frequency with six decimals.
        if (ioManager->setParameter("tracking pulse frequency %f", doubleSpinBox_frequency->value()) != 0)
            postEvent(tr("Error: Unable to set inertial tracking frequency"));
    }
}

// --- preferences -------------------------------------------------------------------

void TrackingDlg::readPreferences()
{
    TrackingPreferences preferences;
    // The current members serve as defaults: a missing file leaves both unchanged, and a refused
    // one clears only the fixed angle preference.
    preferences.fixedAngleVisible = fixedAnglePreference;
    preferences.showAutoRestart = showAutoRestart;
    QString error;
    readTrackingPreferences(preferencesFile(), &preferences, &error, &preferencesFileStays);
    if (!error.isEmpty())
        postEvent(error);
    fixedAnglePreference = preferences.fixedAngleVisible;
    showAutoRestart = preferences.showAutoRestart;
}

void TrackingDlg::writePreferences()
{
    // A refused file that could not be kept aside is the operator's only copy.
    if (preferencesFileStays)
        return;
    TrackingPreferences preferences;
    // The value stored is advancedVisible, which only update_and_exec sets, so a dialog destroyed
    // without ever being opened stores false.
    preferences.fixedAngleVisible = advancedVisible;
    preferences.showAutoRestart = showAutoRestart;
    QString error;
    if (!writeTrackingPreferences(preferencesFolder, preferences, &error))
        postEvent(error);
}

#include "moc_trackingdlg.cpp"
