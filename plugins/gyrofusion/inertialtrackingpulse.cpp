// The Tracking Frequency page: the source of the tracking pulse. Until the
// page is completed it shows the cameras as the source, offers nothing to
// change and sends nothing.

#include "inertialsettingsdlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

void InertialSettingsDlg::update_pulse_enabling()
{
    const QSignalBlocker block(ui.radioButton_cameraSynchronous);
    ui.radioButton_cameraSynchronous->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.radioButton_cameraSynchronous, ui.radioButton_frequency,
                                                        ui.radioButton_inertialSensor, ui.doubleSpinBox_frequency_2,
                                                        ui.comboBox_inertialSensor})
        w->setEnabled(false);
}

void InertialSettingsDlg::update_pulse_frequency()
{
}

void InertialSettingsDlg::update_pulse_sensor_list()
{
}

void InertialSettingsDlg::read_tracking_pulse()
{
}

void InertialSettingsDlg::update_pulse_controls()
{
}

void InertialSettingsDlg::apply_tracking_pulse()
{
    if (!pulseChanged)
        return;
    pulseChanged = false;
}

void InertialSettingsDlg::on_radioButton_cameraSynchronous_toggled(bool)
{
    update_pulse_controls();
}

void InertialSettingsDlg::on_radioButton_frequency_toggled(bool)
{
    update_pulse_controls();
}

void InertialSettingsDlg::on_radioButton_inertialSensor_toggled(bool)
{
    update_pulse_controls();
}

void InertialSettingsDlg::on_doubleSpinBox_frequency_2_valueChanged(double)
{
}

void InertialSettingsDlg::on_comboBox_inertialSensor_currentIndexChanged(int)
{
}
