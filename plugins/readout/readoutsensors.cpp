/*
 * Readout methods for the inertial sensor columns of the 6D table. setupSensorCells gives each
 * body row its sensor item and two hidden bars and records in rowHasSensor which rows carry a
 * sensor. startInertialSensors checks that the controller offers sensors and that at least one is
 * assigned, then polls once and starts sensorTimer. Each tick calls updateInertialSensorInfo,
 * which queries each sensor, updates its bars, hands the rows still awaited to the data thread
 * through sensorWatchRows under dataMutex, and sets the next interval from pollSchedule.
 * pollResetPending lets the schedule be restarted from outside the poll.
 */
#include "readout.h"

#include "controllercount.h"
#include "liveoutput.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "sensorbars.h"
#include "ui_readoutwidget.h"

#include <mutex>

#include <cmath>
#include <cstring>

// The inertial sensor columns of the 6D table: sensor name, battery and
// temperature, polled from the controller on a schedule that slows down
// from 2 s to 30 s and starts again when a sensor that was not ready
// reports in its "6di" data.

namespace {

// The delay of the first tick after the immediate poll in startInertialSensors.
const int FirstPollMs = 1000;
// The controller's reply for "no sensor". It is also the stored reply of rows that were never
// queried.
const char NoSensor[] = "none";

}

void Readout::setSensorColumnsHidden(bool hidden)
{
    // The three columns are always shown or hidden together.
    for (int c : {int(ColumnSensor), int(ColumnBattery), int(ColumnTemperature)})
        ui->tableWidget6d->setColumnHidden(c, hidden);
}

void Readout::setupSensorCells()
{
    QTableWidget *t = ui->tableWidget6d;
    rowHasSensor.clear();
    // Below protocol 1.12 no query is made, so every row keeps "none" and no row gets a sensor.
    const bool query = backendVersions->protocolVersion >= VersionTriple(1, 12, -1);
    // With the head row shown, table row 3 is entry 2 of rowHasSensor. The same offset is used
    // when polling.
    for (int r = headRowShown ? 1 : 0; r < t->rowCount(); ++r) {
        char value[IOManager::TextSize];
        QString reply = QLatin1String(NoSensor);
        // The body number is zero-padded to two digits, so 7 is sent as "b07".
        if (query && ioManager->getString(value, "body inertial_sensor standard b%.2d", bodyNumber(r)) == 0)
            reply = QString::fromLatin1(value);

        QTableWidgetItem *sensor = new QTableWidgetItem;
        sensor->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, ColumnSensor, sensor);
        // The whole reply is kept under Qt::UserRole and later sent as the sensor argument of the
        // inertial commands.
        t->model()->setData(t->model()->index(r, ColumnSensor), reply, Qt::UserRole);

        QTableWidgetItem *battery = new QTableWidgetItem;
        battery->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, ColumnBattery, battery);
        BatteryBar *batteryBar = new BatteryBar(t);
        // The bars start in the no-data style and stay hidden until a poll reports a battery or
        // temperature above 0.
        batteryBar->setValue(-1);
        t->setCellWidget(r, ColumnBattery, batteryBar);
        batteryBar->hide();

        QTableWidgetItem *temperature = new QTableWidgetItem;
        temperature->setTextAlignment(Qt::AlignCenter);
        t->setItem(r, ColumnTemperature, temperature);
        TemperatureBar *temperatureBar = new TemperatureBar(t);
        temperatureBar->setValue(-1);
        temperatureBar->setTemperature(0);
        t->setCellWidget(r, ColumnTemperature, temperatureBar);
        temperatureBar->hide();

        const bool hasSensor = reply != QLatin1String(NoSensor);
        rowHasSensor.append(hasSensor);
        if (hasSensor)
            sensor->setText(reply.section(QLatin1Char(' '), 2, 2).remove(QLatin1Char('\'')));
    }
}

bool Readout::readSensorsAssigned()
{
    // A failing count counts as no sensors, which makes the function return false.
    int sensors = 0;
    if (getCount(ioManager, &sensors, CountLimit::Numbered, "inertial number_of_sensors") != 0)
        sensors = 0;
    char id[IOManager::TextSize];
    char body[IOManager::TextSize];
    for (int i = 1; i <= sensors; ++i) {
        // A failing sensor query ends the search with false, while a failing body query only skips
        // that sensor.
        if (ioManager->getString(id, "inertial sensor d%.2d", i) != 0)
            return false;
        if (ioManager->getString(body, "inertial body_of_sensor %s", id) != 0)
            continue;
        // The first sensor bound to any body settles it.
        if (!LiveOutput::replyIs(body, NoSensor))
            return true;
    }
    return false;
}

void Readout::startInertialSensors()
{
    // Reset on every start, so a failed query leaves the sensor columns untouched and no timer
    // running.
    inertialAvailable = false;
    if (backendVersions->protocolVersion >= VersionTriple(1, 12, -1)) {
        char value[IOManager::TextSize];
        inertialAvailable = ioManager->getString(value, "inertial available") == 0 && LiveOutput::replyIs(value, "yes");
    }
    if (!inertialAvailable)
        return;
    sensorsAssigned = readSensorsAssigned();
    // With no sensor assigned the columns hide and no polling starts.
    if (!sensorsAssigned) {
        setSensorColumnsHidden(true);
        return;
    }
    if (fixedAnglePresent)
        report(tr("WARNING: Fixed angles are not compatible with inertial sensors! Mixed setups may cause wrong "
                  "results!!"));
    // Restarts the schedule. The first poll marks every sensor row red and watched, so the data
    // thread is waiting for each of them.
    pollIndex = 0;
    updateInertialSensorInfo(true);
    // The first tick comes after 1000 ms, whatever the poll just set.
    sensorTimer.start(FirstPollMs);
    setSensorColumnsHidden(false);
}

void Readout::timerUpdateInertialSensorInfo()
{
    updateInertialSensorInfo(false);
}

void Readout::updateInertialSensorInfo(bool first)
{
    QTableWidget *t = ui->tableWidget6d;
    const int firstRow = headRowShown ? 1 : 0;
    QList<int> watch;
    for (int r = firstRow; r < t->rowCount(); ++r) {
        QTableWidgetItem *sensor = t->item(r, ColumnSensor);
        // Rows without a sensor or without an item are not polled.
        if (!rowHasSensor.value(r - firstRow) || !sensor)
            continue;
        const QByteArray id = sensor->data(Qt::UserRole).toString().toLatin1();
        if (id == NoSensor)
            continue;
        char value[IOManager::TextSize];
        // A failing presence query marks the row red but does not watch it, and its bars keep
        // their last state.
        if (ioManager->getString(value, "inertial sensor_present %s", id.constData()) != 0) {
            sensor->setBackground(QColor(Qt::red));
            continue;
        }
        double battery = 0;
        double temperatures[2] = {-1, -1};
        // A sensor that is absent, or any sensor on the first poll, keeps battery 0 and
        // temperatures -1, so both bars hide.
        if (!LiveOutput::replyIs(value, "yes") || first) {
            sensor->setBackground(QColor(Qt::red));
            watch.append(r);
        } else {
            sensor->setBackground(QColor(Qt::transparent));
            // The battery reply is a fraction, so 0.85 becomes 85 %. The bar is shown only above
            // 0.
            if (ioManager->getDouble(&battery, "inertial sensor_battery %s", id.constData()) != 0)
                battery = 0;
            if (ioManager->getDoubles(temperatures, 2, "inertial sensor_temperature %s", id.constData()) != 0)
                temperatures[0] = temperatures[1] = -1;
        }
        if (BatteryBar *bar = qobject_cast<BatteryBar *>(t->cellWidget(r, ColumnBattery))) {
            if (battery > 0) {
                if (bar->isHidden())
                    bar->show();
                bar->setValue(int(battery * 100));
            } else {
                if (!bar->isHidden())
                    bar->hide();
                bar->setValue(-1);
            }
        }
        if (TemperatureBar *bar = qobject_cast<TemperatureBar *>(t->cellWidget(r, ColumnTemperature))) {
            // The first temperature is the text in degrees and the second, times 100 and floored,
            // is the level. For example 0.97 gives 97, which is green since the threshold is 95.
            if (temperatures[0] > 0) {
                if (bar->isHidden())
                    bar->show();
                bar->setTemperature(temperatures[0]);
                bar->setValue(std::floor(temperatures[1] * 100));
            } else {
                if (!bar->isHidden())
                    bar->hide();
                bar->setValue(-1);
                bar->setTemperature(0);
            }
        }
    }
    {
        // The data thread reads the list under the mutex; the commands above
        // run without it, so no line is dropped for their sake.
        std::lock_guard<std::mutex> lock(dataMutex);
        // Replaces the list in one step, so the data thread sees either the old set of rows or the
        // new one.
        sensorWatchRows = watch;
    }
    t->viewport()->update();

    // exchange reads and clears the request at once, so a reset asked for during the poll is taken
    // exactly once.
    if (pollResetPending.exchange(false))
        pollIndex = 0;
    // Once the schedule is used up the interval stays at its last entry.
    if (pollIndex < pollSchedule.size())
        sensorTimer.setInterval(pollSchedule.at(pollIndex++));
}
