#ifndef MILVOR2_CALIBRATIONHELPDLG_H
#define MILVOR2_CALIBRATIONHELPDLG_H

// The two steps of the finger calibration explained, the second one with
// an animated picture.

#include <QDialog>
#include <QTimer>

class IOManager;
class QLabel;

class CalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    CalibrationHelpDlg(IOManager *io, QWidget *parent);
    ~CalibrationHelpDlg() override;

    QTimer *pictureTimer() { return &m_pictureTimer; }
    QString stepPicture() const { return m_stepPicture; }

public slots:
    void update_image();

private:
    QTimer m_pictureTimer;
    int m_pictureIndex = 3;
    QString m_stepPicture;
    QLabel *label_6;
};

#endif
