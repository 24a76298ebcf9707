#ifndef MILVOR2_SENSORBARS_H
#define MILVOR2_SENSORBARS_H

// Table cells of an inertial sensor: its battery level and its temperature
// with a temperature level. Both run from 0 to 100; a negative value means
// "no data" and shows an empty white bar whose white text cannot be seen.

#include <QProgressBar>

class BatteryBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit BatteryBar(QWidget *parent = nullptr);

public slots:
    // Percent: red below 20, green from 20, full (rounded chunk) at 100.
    void setValue(int _value);
    // A fraction: 0.5 shows 50; at most 100.
    void setValue(double _value);
};

class TemperatureBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit TemperatureBar(QWidget *parent = nullptr);

public slots:
    // The temperature level in percent: red below 95, green from 95, full
    // (rounded chunk) at 100.
    void setValue(int _value);
    // The same, truncated to an integer (no scaling).
    void setValue(double _value);
    // The bar's text: the temperature with one decimal and "°C".
    void setTemperature(double _temp);
};

#endif
