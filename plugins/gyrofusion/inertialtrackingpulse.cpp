// The Tracking Frequency page: the source of the tracking pulse. Edits are
// collected and sent as one command when the page changes or the dialog
// closes; what the dialog fills in itself never counts as an edit.

#include "inertialsettingsdlg.h"

#include "backendversions.h"
#include "controllercount.h"
#include "gyrofusiontexts.h"
#include "iomanager.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

namespace {

// The value of a "frequency <Hz>" source; 100 when it does not read.
double sourceFrequency(const QString &source)
{
    // Word 1 is the number after the source name, so "frequency 250" gives 250; a missing or
    // non-numeric word leaves ok false.
    bool ok = false;
    const double value = GyroText::replyWords(source).value(1).toDouble(&ok);
    return ok ? value : 100.0;
}

} // namespace

// Decides which of the five pulse controls can be used. Each exit that forces camera-synchronous
// pulses clears pulseEditing around setChecked, so the toggled slots do not count it as an edit.
// It also sets hybridAvailable, which update_pulse_sensor_list reads, so it has to run first.
void InertialSettingsDlg::update_pulse_enabling()
{
    const QList<QWidget *> all = {ui.radioButton_cameraSynchronous, ui.radioButton_frequency,
                                  ui.radioButton_inertialSensor, ui.comboBox_inertialSensor,
                                  ui.doubleSpinBox_frequency_2};
    const auto camerasOnly = [this, &all] {
        pulseEditing = false;
        ui.radioButton_cameraSynchronous->setChecked(true);
        pulseEditing = true;
        for (QWidget *w : all)
            w->setEnabled(false);
    };
    // A locked configuration or a protocol below 21 allows only camera-synchronous pulses.
    if (configLocked || !protocolAtLeast(21)) {
        camerasOnly();
        return;
    }
    hybridAvailable = is_inertial_available();
    QString source;
    // A source that cannot be read counts as camera-synchronous.
    if (!getText(QStringLiteral("tracking pulse"), &source))
        source = QStringLiteral("synchronous_cameras");
    // Without inertial fusion the page is locked only while the cameras are the source; any other
    // source keeps the controls enabled.
    if (!hybridAvailable && source == QLatin1String("synchronous_cameras")) {
        camerasOnly();
        return;
    }
    int n = 0;
    // A failed count counts as zero sensors, which disables the inertial-sensor choice.
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0) {
        report(tr("Error: Unable to get number of inertial sensors"));
        n = 0;
    }
    ui.radioButton_cameraSynchronous->setEnabled(true);
    ui.radioButton_frequency->setEnabled(true);
    ui.doubleSpinBox_frequency_2->setEnabled(true);
    ui.radioButton_inertialSensor->setEnabled(n >= 1);
    // The combo box also needs at least one item, which update_pulse_sensor_list fills.
    ui.comboBox_inertialSensor->setEnabled(n >= 1 && ui.comboBox_inertialSensor->count() > 0);
}

// Shows the frequency of the source the controller reports, within 10 and a model maximum: 400 for
// ZENTIQ, 1000 otherwise or when backendVersions is null.
void InertialSettingsDlg::update_pulse_frequency()
{
    if (!protocolAtLeast(21))
        return;
    const double maximum =
        backendVersions && backendVersions->model == QLatin1String("ZENTIQ") ? 400.0 : 1000.0;
    QString source;
    if (!getText(QStringLiteral("tracking pulse"), &source)) {
        report(tr("Error: Unable to info of tracking frequency type"));
        source = QStringLiteral("synchronous_cameras");
    }
    double value = 60.0;
    if (source.startsWith(QLatin1String("synchronous_cameras"))) {
        // A failed read or a camera output below the spin box minimum of 10 shows as 60; e.g. 5
        // gives 60.
        if (!getFraction(QStringLiteral("pulsebox output_frequency"), &value) || value < 10.0)
            value = 60.0;
    } else if (source.startsWith(QLatin1String("inertial_sensor"))) {
        if (!getFraction(QStringLiteral("inertial frequency"), &value)) {
            report(tr("Error: Unable to get inertial frequency"));
            value = 100.0;
        }
    } else if (source.startsWith(QLatin1String("frequency"))) {
        // For a fixed frequency the value is part of the source text itself; an unknown source
        // keeps 60.
        value = sourceFrequency(source);
    }
    pulseEditing = false;
    // The range is set before the value because setValue clamps to the range in force: with an old
    // maximum of 400, a value of 800 would otherwise show as 400.
    ui.doubleSpinBox_frequency_2->setMinimum(10.0);
    ui.doubleSpinBox_frequency_2->setMaximum(maximum);
    ui.doubleSpinBox_frequency_2->setValue(value);
    pulseEditing = true;
}

// Lists the inertial sensors that can give the pulse. The label is the third word of the sensor's
// reply without single quotes, and the item data is the whole reply, which apply_tracking_pulse
// sends and read_tracking_pulse looks up. A sensor is left out if a read fails, its body is
// "none", its label is empty or it is not present; the other sensors still appear.
void InertialSettingsDlg::update_pulse_sensor_list()
{
    if (!hybridAvailable || !protocolAtLeast(21))
        return;
    int n = 0;
    if (getCount(ioManager, &n, CountLimit::Numbered, "inertial number_of_sensors") != 0) {
        report(tr("Error: Unable to get number of inertial sensors"));
        n = 0;
    }
    pulseEditing = false;
    QComboBox *combo = ui.comboBox_inertialSensor;
    combo->clear();
    // Sensors are numbered from 1 on the wire.
    for (int i = 1; i <= n; ++i) {
        QString id;
        if (!getText(QStringLiteral("inertial sensor ") + GyroText::wireKey('d', i), &id)) {
            report(tr("Error: Unable to get serial number of inertial sensor"));
            continue;
        }
        const QStringList words = GyroText::replyWords(id);
        if (words.size() < 3) {
            report(tr("Error: Unable to get vendor model of inertial sensor"));
            continue;
        }
        QString body;
        if (!getText(QStringLiteral("inertial body_of_sensor ") + id, &body)) {
            report(tr("Error: Unable to get body of sensor sensor"));
            continue;
        }
        if (body == QLatin1String("none") || words.at(2).isEmpty())
            continue;
        if (is_sensor_present(id))
            combo->addItem(GyroText::withoutSingleQuotes(words.at(2)), id);
    }
    // Both stay disabled when no sensor qualified, whatever update_pulse_enabling decided.
    combo->setEnabled(combo->count() > 0);
    ui.radioButton_inertialSensor->setEnabled(combo->count() > 0);
    pulseEditing = true;
}

// Sets the buttons and values from the controller's current source without marking the page
// changed; on a failed read the controls keep their state.
void InertialSettingsDlg::read_tracking_pulse()
{
    if (!protocolAtLeast(21))
        return;
    pulseEditing = false;
    QString source;
    if (!getText(QStringLiteral("tracking pulse"), &source)) {
        report(tr("Error: Unable to info of frequency type"));
        pulseEditing = true;
        return;
    }
    if (source.startsWith(QLatin1String("frequency"))) {
        ui.radioButton_frequency->setChecked(true);
        ui.doubleSpinBox_frequency_2->setValue(sourceFrequency(source));
    } else if (source.startsWith(QLatin1String("inertial_sensor"))) {
        ui.radioButton_inertialSensor->setChecked(true);
        // Words 1 to 3 of the source rebuild the sensor reply, e.g. "inertial_sensor v m s" gives
        // "v m s". When no item holds exactly that data, findData gives -1 and the combo box shows
        // no selection.
        const QString id = GyroText::replyWords(source).mid(1, 3).join(QLatin1Char(' '));
        ui.comboBox_inertialSensor->setCurrentIndex(
            ui.comboBox_inertialSensor->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        ui.radioButton_cameraSynchronous->setChecked(true);
    }
    // This call is needed because setChecked on a button that is already checked emits no toggled
    // signal.
    update_pulse_controls();
    pulseEditing = true;
}

// Enables the frequency and sensor inputs to match the checked source. With no button checked,
// both are enabled, and the combo box only when it has items.
void InertialSettingsDlg::update_pulse_controls()
{
    const bool items = ui.comboBox_inertialSensor->count() > 0;
    if (ui.radioButton_cameraSynchronous->isChecked()) {
        ui.doubleSpinBox_frequency_2->setEnabled(false);
        ui.comboBox_inertialSensor->setEnabled(false);
    } else if (ui.radioButton_frequency->isChecked()) {
        ui.doubleSpinBox_frequency_2->setEnabled(true);
        ui.comboBox_inertialSensor->setEnabled(false);
    } else if (ui.radioButton_inertialSensor->isChecked()) {
        ui.doubleSpinBox_frequency_2->setEnabled(false);
        ui.comboBox_inertialSensor->setEnabled(items);
    } else {
        ui.doubleSpinBox_frequency_2->setEnabled(true);
        ui.comboBox_inertialSensor->setEnabled(items);
    }
}

// Sends the one command for the checked source, and only after a user edit. pulseChanged is
// cleared even after a failed send, so the same edit is not sent again.
void InertialSettingsDlg::apply_tracking_pulse()
{
    if (!pulseChanged)
        return;
    if (!protocolAtLeast(21)) {
        report(tr("Error: Unable to set inertial tracking settings"));
        return;
    }
    if (ui.radioButton_cameraSynchronous->isChecked()) {
        if (!setValue(QStringLiteral("tracking pulse synchronous_cameras")))
            report(tr("Error: Unable to set inertial tracking synchronous to cameras"));
    } else if (ui.radioButton_inertialSensor->isChecked()) {
        const QString id = ui.comboBox_inertialSensor->currentData().toString();
        // No sensor offered: "tracking pulse inertial_sensor " alone would
        // name none.
        if (id.isEmpty() || !setValue(QStringLiteral("tracking pulse inertial_sensor ") + id))
            report(tr("Error: Unable to set inertial tracking to sensor"));
    } else if (ui.radioButton_frequency->isChecked()) {
        // The frequency goes through setParameter with a %f format rather than as text.
        if (!ioManager
            || ioManager->setParameter("tracking pulse frequency %f", ui.doubleSpinBox_frequency_2->value()) != 0)
            report(tr("Error: Unable to set inertial tracking frequency"));
    }
    pulseChanged = false;
}

// A change fires toggled for both the button turned off and the one turned on. Each call
// recomputes the enabling, and only changes made while pulseEditing is true count as edits.
void InertialSettingsDlg::on_radioButton_cameraSynchronous_toggled(bool)
{
    update_pulse_controls();
    if (pulseEditing)
        pulseChanged = true;
}

void InertialSettingsDlg::on_radioButton_frequency_toggled(bool)
{
    update_pulse_controls();
    if (pulseEditing)
        pulseChanged = true;
}

void InertialSettingsDlg::on_radioButton_inertialSensor_toggled(bool)
{
    update_pulse_controls();
    if (pulseEditing)
        pulseChanged = true;
}

// Values the dialog sets itself arrive with pulseEditing false and are ignored.
void InertialSettingsDlg::on_doubleSpinBox_frequency_2_valueChanged(double)
{
    if (pulseEditing)
        pulseChanged = true;
}

void InertialSettingsDlg::on_comboBox_inertialSensor_currentIndexChanged(int)
{
    if (pulseEditing)
        pulseChanged = true;
}
