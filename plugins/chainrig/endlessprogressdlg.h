#ifndef MILVOR2_CHAINRIG_ENDLESSPROGRESSDLG_H
#define MILVOR2_CHAINRIG_ENDLESSPROGRESSDLG_H

// The wait while the master scans the network for controllers that could
// become its slaves: starts the scan and polls the master's count of
// scanned controllers every 500 ms until it reads 0 or more (it reads -1
// while the scan runs). A scan the master refuses leaves the dialog open,
// without polling, until the operator closes it.
//
// This plugin's own wait dialog; the program has another of the same name,
// which plugins never link.

#include <QDialog>
#include <QTimer>

class IOManager;
class QLabel;
class QProgressBar;

class EndlessProgressDlg : public QDialog
{
    Q_OBJECT

public:
    EndlessProgressDlg(QWidget *parent, IOManager *commandManager);
    ~EndlessProgressDlg() override;

    int update_and_exec();

signals:
    void doOperations();

private slots:
    void onTimer();

private:
    IOManager *m_commandManager;
    QTimer m_timer;
    QLabel *m_description;
    QProgressBar *m_progressBar;
};

#endif
