// The commands of the Settings page: wake-up modes, frequency limits,
// channel scan and change, deletion and warm-up.

#include "inertialsettingsdlg.h"

#include "gyrofusiontexts.h"
#include "iomanager.h"

#include <QApplication>
#include <QComboBox>

void InertialSettingsDlg::read_wakeup_modes()
{
    wakeupModeDescriptions.clear();
    int n = 0;
    if (!getCount(QStringLiteral("inertial number_of_wakeup_modes"), &n, GyroText::MaxWireNumber)) {
        report(tr("Error: Unable to get number of wakeup modes of inertial system"));
        return;
    }
    wakeupModeCount = n;
    for (int i = 1; i <= wakeupModeCount; ++i) {
        QString mode, description;
        if (!getText(QStringLiteral("inertial wakeup_mode ") + GyroText::wireKey('t', i), &mode)) {
            report(tr("Error: Unable to get wakeup modes of inertial system"));
            return;
        }
        if (!getText(QStringLiteral("inertial wakeup_mode_desc ") + mode, &description)) {
            report(tr("Error: Unable to get wakeup description of inertial system"));
            return;
        }
        if (mode != QLatin1String("none"))
            wakeupModeDescriptions[mode] += GyroText::withoutSingleQuotes(description);
    }
}

QString InertialSettingsDlg::read_sensor_wakeup_mode(const QString &id)
{
    if (id.isEmpty())
        return QString();
    QString mode;
    if (!getText(QStringLiteral("inertial sensor_wakeup_mode ") + id, &mode)) {
        report(tr("Error: Unable to get wakeup mode of sensor %1").arg(id));
        return QString();
    }
    return mode;
}

void InertialSettingsDlg::add_sensor_wakeup_modes(const QString &id, QComboBox *combo)
{
    for (auto it = wakeupModeDescriptions.constBegin(); it != wakeupModeDescriptions.constEnd(); ++it) {
        if (it.key() == QLatin1String("none"))
            continue;
        QString available;
        if (!getText(QStringLiteral("inertial sensor_wakeup_mode_available %1 %2").arg(id, it.key()), &available)) {
            report(tr("Error: Unable to get available wakeup mode of sensor %1").arg(id));
            continue;
        }
        if (available == QLatin1String("yes"))
            combo->addItem(it.value(), id + QLatin1Char(' ') + it.key());
    }
}

// The frequency, the channel scan and change, deletion and warm-up are
// completed with the sensor commands; until then they keep the dialog's
// state as it is and send nothing.

void InertialSettingsDlg::read_frequency_limits()
{
}

void InertialSettingsDlg::read_hybrid_frequency_range()
{
}

void InertialSettingsDlg::update_scan_status()
{
    silentScan = false;
}

void InertialSettingsDlg::set_progressBar_scanAvailableChannels()
{
}

void InertialSettingsDlg::on_pushButton_scanAvailableChannels_clicked()
{
}

void InertialSettingsDlg::on_doubleSpinBox_frequency_valueChanged(double)
{
}

void InertialSettingsDlg::on_comboBox_mode_activated(const QString &)
{
}

void InertialSettingsDlg::wakeup_mode_active(const QString &)
{
}

void InertialSettingsDlg::on_pushButton_warmup_clicked()
{
}

void InertialSettingsDlg::change_transceiver_channel(const QString &, int)
{
}

void InertialSettingsDlg::delete_sensor(int)
{
}

void InertialSettingsDlg::set_busy_cursor(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        setCursor(Qt::ArrowCursor);
    QApplication::processEvents();
}
