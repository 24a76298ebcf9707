/*
 * Two progress bars whose style sheet follows their level: battery charge and sensor temperature.
 * Each setValue(int) override goes through showLevel, which chooses one of four style sheets from
 * the value and sets the base value. The double overloads convert to percent and call it.
 * TemperatureBar also replaces the percent text with a temperature through setTemperature.
 */
#include "sensorbars.h"

#include <QChar>
#include <QString>

namespace {

// The battery sheets differ only in frame and chunk colours. The no-data sheet draws a white frame
// and text, the red one a red frame.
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

// The temperature sheets style the chunk through the QProgressBar::chunk selector.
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

// The style of each level: below 0 "no data" (the bar shows 0), below
// greenFrom red, below 100 green, from 100 full.
struct LevelStyles
{
    const char *noData;
    const char *red;
    // The first level that is green; lower levels are red.
    int greenFrom;
    const char *green;
    const char *full;
};

// Through the base class, so that the bars' own setValue is not called again.
void showLevel(QProgressBar *bar, int value, const LevelStyles &styles)
{
    // For the battery, 15 is red, 20 green, 100 full and -1 no data. For the temperature, 94 is
    // red and 95 green.
    const char *style = value < 0 ? styles.noData
                        : value >= 100 ? styles.full
                        : value >= styles.greenFrom ? styles.green
                                                    : styles.red;
    bar->setStyleSheet(QLatin1String(style));
    // A negative level is drawn as an empty bar.
    bar->setValue(value < 0 ? 0 : value);
}

// Battery turns green from 20 %, temperature from 95.
const LevelStyles BatteryStyles{BatteryNoData, BatteryRed, 20, BatteryGreen, BatteryFull};
const LevelStyles TemperatureStyles{TemperatureNoData, TemperatureRed, 95, TemperatureGreen, TemperatureFull};

}

BatteryBar::BatteryBar(QWidget *parent) : QProgressBar(parent)
{
    setMaximum(100);
    setMinimum(0);
    // Starts in the red style at 0 rather than no data. The value goes through the base class so
    // the style stays.
    setStyleSheet(QLatin1String(BatteryRed));
    QProgressBar::setValue(0);
}

void BatteryBar::setValue(int _value)
{
    showLevel(this, _value, BatteryStyles);
}

void BatteryBar::setValue(double _value)
{
    // The fraction becomes a percent, truncated and capped: 1.2 gives 100 and 0.005 gives 0.
    int percent = int(_value * 100);
    if (percent > 100)
        percent = 100;
    setValue(percent);
}

TemperatureBar::TemperatureBar(QWidget *parent) : QProgressBar(parent)
{
    // No sheet is set here; the first setValue applies one.
    setMaximum(100);
    setMinimum(0);
}

void TemperatureBar::setValue(int _value)
{
    showLevel(this, _value, TemperatureStyles);
}

void TemperatureBar::setValue(double _value)
{
    // Truncates, so 96.8 gives 96.
    setValue(int(_value));
}

void TemperatureBar::setTemperature(double _temp)
{
    // The degree sign as a code point: Qt reads a char literal as UTF-8.
    setFormat(QStringLiteral("%1").arg(_temp, 0, 'f', 1) + QChar(0x00B0) + QLatin1Char('C'));
}

#include "moc_sensorbars.cpp"
