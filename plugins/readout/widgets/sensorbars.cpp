#include "sensorbars.h"

#include <QChar>
#include <QString>

namespace {

const char BatteryNoData[] =
    "BatteryBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; "
    "border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #FFFFFF; border-radius: 2px;}";
const char BatteryFull[] =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00; border-radius: 2px;}";
const char BatteryGreen[] =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00;}";
const char BatteryRed[] =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid red; "
    "border-right: 0.5px solid red; border-top: 2px solid red; border-bottom: 3px solid red; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} BatteryBar::chunk { background-color: #FF0000; }";

const char TemperatureNoData[] =
    "TemperatureBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; "
    "border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }";
const char TemperatureRed[] =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }";
const char TemperatureGreen[] =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00;}";
const char TemperatureFull[] =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00; border-radius: 2px;}";

}

BatteryBar::BatteryBar(QWidget *parent) : QProgressBar(parent)
{
    setMaximum(100);
    setMinimum(0);
    setStyleSheet(QLatin1String(BatteryRed));
    QProgressBar::setValue(0);
}

void BatteryBar::setValue(int _value)
{
    if (_value < 0) {
        setStyleSheet(QLatin1String(BatteryNoData));
        QProgressBar::setValue(0);
        return;
    }
    if (_value >= 100)
        setStyleSheet(QLatin1String(BatteryFull));
    else if (_value >= 20)
        setStyleSheet(QLatin1String(BatteryGreen));
    else
        setStyleSheet(QLatin1String(BatteryRed));
    QProgressBar::setValue(_value);
}

void BatteryBar::setValue(double _value)
{
    int percent = int(_value * 100);
    if (percent > 100)
        percent = 100;
    setValue(percent);
}

TemperatureBar::TemperatureBar(QWidget *parent) : QProgressBar(parent)
{
    setMaximum(100);
    setMinimum(0);
}

void TemperatureBar::setValue(int _value)
{
    if (_value < 0) {
        setStyleSheet(QLatin1String(TemperatureNoData));
        QProgressBar::setValue(0);
        return;
    }
    if (_value >= 100)
        setStyleSheet(QLatin1String(TemperatureFull));
    else if (_value >= 95)
        setStyleSheet(QLatin1String(TemperatureGreen));
    else
        setStyleSheet(QLatin1String(TemperatureRed));
    QProgressBar::setValue(_value);
}

void TemperatureBar::setValue(double _value)
{
    setValue(int(_value));
}

void TemperatureBar::setTemperature(double _temp)
{
    // The degree sign as a code point: a UTF-8 literal would be read
    // differently by Latin-1 based tools.
    setFormat(QStringLiteral("%1").arg(_temp, 0, 'f', 1) + QChar(0x00B0) + QLatin1Char('C'));
}
