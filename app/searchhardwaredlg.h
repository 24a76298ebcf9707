#ifndef MILVOR2_SEARCHHARDWAREDLG_H
#define MILVOR2_SEARCHHARDWAREDLG_H

#include <QDialog>

#include <memory>

class IOManager;

namespace Ui {
class SearchHardwareDlgClass;
}

// Lets the controller search for newly connected cameras and radio
// transceivers ("milvor2 reinit", asynchronous) and reports the outcome to
// the event display. Create it anew for each search: the time-out follows the
// cascade's state at construction.
class SearchHardwareDlg : public QDialog
{
    Q_OBJECT
public:
    SearchHardwareDlg(QWidget *parent, IOManager *io);
    ~SearchHardwareDlg() override;

    // 15 s, plus 30 with connected cascade slaves, plus 45 when the cascade
    // wakes its slaves by Wake-on-LAN.
    int timeoutSeconds() const { return m_timeoutSeconds; }

public slots:
    int update_and_exec();
    // Refused while the search runs: the pending reply must be collected
    // before the connection can take another command.
    void reject() override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void onTimer();

private:
    std::unique_ptr<Ui::SearchHardwareDlgClass> ui;
    IOManager *m_io;
    int m_timeoutSeconds = 15;
    bool m_searching = false;
    char m_reply[200] = {0};
};

#endif
