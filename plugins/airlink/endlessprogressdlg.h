#ifndef MILVOR2_AIRLINK_ENDLESSPROGRESSDLG_H
#define MILVOR2_AIRLINK_ENDLESSPROGRESSDLG_H

// Waits, with a busy bar, until the controller reports a radio channel
// again after a change: polls "oxawpan radio_channel" every 500 ms and
// closes (Accepted) at the first value other than 0. No time limit; the
// operator may close it. This plugin's own class; same-named classes of the
// program and other plugins stay apart through hidden symbols.

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class EndlessProgressDlgClass;
}

class IOManager;

class EndlessProgressDlg : public QDialog
{
    Q_OBJECT

public:
    EndlessProgressDlg(IOManager *connection, QWidget *parent);
    ~EndlessProgressDlg() override;

public slots:
    int update_and_exec();

private slots:
    void onTimer();

private:
    std::unique_ptr<Ui::EndlessProgressDlgClass> ui;
    IOManager *m_io;
    QTimer m_timer;
};

#endif
