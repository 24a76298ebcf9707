#ifndef MILVOR2_HYBRIDBODYRESULTCALIBRATIONDLG_H
#define MILVOR2_HYBRIDBODYRESULTCALIBRATIONDLG_H

// The outcome of one hybrid body (hand-eye) calibration: residual, sensor
// delay and, on demand, the new rotation. OK makes the controller take it
// over (result 1, or -1 when it refuses); Cancel sends nothing (result 0).

#include <QDialog>
#include <QStringList>

class IOManager;
class QLabel;
class QPushButton;
class QTableWidget;

class HybridBodyResultCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    HybridBodyResultCalibrationDlg(IOManager *ioManager, QWidget *parent, QStringList sensorInfo,
                                   const QString &bodyName, const QString &vendorDescription,
                                   const QString &modelDescription, double residual, double sensorDelay);

    QTableWidget *matrix() const { return tableWidget; }

public slots:
    int update_and_execute();

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_showDetails_clicked();

private:
    QByteArray sensorText() const;

    IOManager *ioManager;
    QStringList sensorInfo;
    QLabel *label_rotationMatrix;
    QTableWidget *tableWidget;
    QPushButton *pushButton_showDetails;
};

#endif
