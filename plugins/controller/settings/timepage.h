#ifndef MILVOR2_TIMEPAGE_H
#define MILVOR2_TIMEPAGE_H

// The time page of the controller settings dialog: the controller's UTC
// clock (read every 5 s while the dialog is open), the clock set by hand, or
// NTP with its server and status. Applied by the dialog's Apply (time view
// only) or OK; after an Apply, Cancel sets the NTP server back to what it
// was at opening.
//
// A server text goes to the controller only when it is a plain host name or
// address (letters, digits, '-', '_', '.'): anything else would break the
// quoted command.
//
// GUI thread only; every controller command is synchronous.

#include <QString>
#include <QWidget>

class IntDataValidator;
class IOManager;
class QTimer;
struct BackendVersions;

namespace Ui {
class Time;
}

class Time : public QWidget
{
    Q_OBJECT

public:
    // settingsDialog is the page's parent; its "pushButton_apply" is enabled
    // by every edit.
    Time(IOManager *commandManager, QWidget *settingsDialog, BackendVersions *backendVersions);
    ~Time() override;

    bool hasChanges();
    // True: applied, or applied already; false: cancelled, refused or failed.
    bool applyChanges();
    // Undoes an NTP server change that an Apply of this opening made.
    void restoreNtpServer();

    bool isNtpSupported() const { return m_ntpSupported; }

public slots:
    int update_and_exec();
    void onApplyChanges();
    void stop_timer();
    void on_lineEdit_Hour_textChanged(QString text);
    void on_lineEdit_Min_textChanged(QString text);
    void on_lineEdit_Sec_textChanged(QString text);
    void on_checkBox_activate_ntp_stateChanged(int state);
    void on_lineEdit_hostname_textChanged(QString text);
    void correctHourInput(QString str);
    void correctMinInput(QString str);
    void correctSecInput(QString str);
    void update_time();
    void onLineEdit_HourMinSec_textChanged(QString text);

private:
    struct Inputs
    {
        QString hour;
        QString minute;
        QString second;
        Qt::CheckState ntp = Qt::Checked;
        QString server;
    };

    QString readNtpServer(bool &active, bool &failed);
    bool readTime(bool toLabels);
    bool readNtpStatus();
    bool setNtpServer(QString server);
    void revertInputs();
    void saveInputs();
    void showSetTime(const QString &hour, const QString &minute, const QString &second);
    void enableApply();
    void setEntryFieldsEnabled(bool enabled);
    bool entryFieldModified() const;

    Ui::Time *ui;
    IOManager *m_commandManager;
    BackendVersions *m_backendVersions;
    QWidget *m_settingsDialog;
    bool m_ntpSupported;
    bool m_ntpActiveAtOpen = false;
    QString m_ntpServerAtOpen;
    bool m_ntpChecked = false;
    IntDataValidator *m_hourValidator;
    IntDataValidator *m_minuteValidator;
    IntDataValidator *m_secondValidator;
    QTimer *m_updateTimer;
    bool m_applied = false;
    Inputs m_savedInputs;
};

#endif
