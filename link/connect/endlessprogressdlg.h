#ifndef MILVOR2_ENDLESSPROGRESSDLG_H
#define MILVOR2_ENDLESSPROGRESSDLG_H

// Wakes a sleeping controller: sends a Wake-on-LAN magic packet to the
// controller's network, then, while a busy bar runs, asks for a new
// connection test (try_to_connect) every 15 s until one succeeds
// (set_wake_successful), the operator cancels, or 150 s have passed.

#include <QDialog>
#include <QString>
#include <QTimer>

#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class EndlessProgressDlg : public QDialog
{
    Q_OBJECT
public:
    // address: the controller's IPv4 address in host order; it selects the
    // broadcast address. cascaded: the controller is part of a cascaded system.
    EndlessProgressDlg(const QString &hostName, uint32_t address, const QString &macText,
                       QWidget *parent = nullptr, bool cascaded = false);

    // Builds and sends the magic packet. Returns true when that FAILED (the
    // MAC text is not a MAC, no socket).
    bool sendWakeOnLan();
    // The broadcast address of the local network that holds the controller,
    // 255.255.255.255 when none does.
    uint32_t wakeBroadcastAddress() const;

    int tickCount() const { return m_ticks; }
    // The retry timer runs: false before and after the wait, and while a
    // retry is running.
    bool isRetrying() const { return m_retryTimer.isActive(); }

public slots:
    // Sends the packet and runs the wait modally. 0 when the packet was not
    // sent (a warning box said so), otherwise the dialog's result.
    int update_and_exec();
    // A retry succeeded: ends the wait as accepted.
    void set_wake_successful();
    void onTimer();
    void on_pushButton_cancel_clicked();

signals:
    void try_to_connect();

private:
    void buildForm();

    QString m_hostName;
    uint32_t m_address;
    QString m_macText;
    bool m_cascaded;
    QTimer m_retryTimer;
    int m_periodMs;
    int m_ticks = 0;
    bool m_waiting = false;

    QLabel *label_desc = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *label_canTakeTowMinutes = nullptr;
    QFrame *line = nullptr;
    QPushButton *pushButton_cancel = nullptr;
};

#endif
