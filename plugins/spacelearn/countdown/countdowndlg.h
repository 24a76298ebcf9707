#ifndef MILVOR2_COUNTDOWNDLG_H
#define MILVOR2_COUNTDOWNDLG_H

#include <QDialog>
#include <QString>
#include <QTimer>

namespace Ui {
class CountdownDialog;
}

// Counts a calibration pause down in whole seconds so that the operator can
// get ready. exec() returns 1 when the countdown ran out or the operator chose
// "Start now", 0 when the operator cancelled (Cancel, close button, Escape).
class CountdownDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CountdownDlg(QWidget *parent = nullptr);
    ~CountdownDlg() override;

    // Shows text and seconds and starts ticking; run the dialog with exec().
    // Ten seconds or more do not fit the display but are counted in full.
    void startCountdown(QString text, int seconds);

    // Length of one tick, 1000 ms in the program; tests shorten it. Applies
    // to countdowns started afterwards.
    static void setTickIntervalMs(int ms);
    static int tickIntervalMs();

    void done(int result) override;

private slots:
    void updateCountdown();

private:
    Ui::CountdownDialog *ui;
    int m_remaining = 0;
    QTimer m_timer;
};

#endif
