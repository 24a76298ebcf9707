#ifndef MILVOR2_SERVICEMODULEDLG_H
#define MILVOR2_SERVICEMODULEDLG_H

// The service dialog: switches the recording of the controller's log output
// on and off and chooses the log file, its size limit and the log types.
// Standard mode logs type "t201" through one check box; the advanced mode
// (ADVANCED_LOG_TYPE "true" in service-preferences.xml) takes a typed list.
//
// Opening the dialog ends a running logging; OK starts it with the new
// settings, Cancel with the ones the dialog opened with. The preferences
// file is read 400 ms after construction (with the firewall unlock) and
// written on OK, on Cancel after edits, and at shutdown.

#include <QDialog>
#include <QStringList>

struct BackendVersions;
class DataReceiver;
class IOManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ServiceModuleDlg : public QDialog
{
    Q_OBJECT
public:
    ServiceModuleDlg(IOManager *io, QWidget *parent, const BackendVersions *versions, const QString &moduleVersion);
    ~ServiceModuleDlg() override;

    DataReceiver *receiver() const { return m_receiver; }
    QString preferencesFolder() const { return m_prefsFolder; }
    QStringList logTypes() const { return m_logTypes; }
    // Program end: logging stops and the preferences are written.
    void shutdownLogging();

public slots:
    int update_and_exec();
    void doStartProtocolling();
    void doStopProtocolling();

private slots:
    void onTimer();
    void on_checkBox_active_stateChanged(int state);
    void on_lineEdit_logtype_textChanged(const QString &text);
    void on_checkBox_logTypeT201_stateChanged(int state);
    void on_lineEdit_filename_textChanged(const QString &text);
    void on_pushButton_filename_clicked();
    void on_spinBox_logFileSize_valueChanged(int value);
    void on_spinBox_logFileSize_editingFinished();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    void buildForm();
    void readServicePreferences();
    void writeServicePreferences();
    void showModeWidgets();
    void setLoggingAvailable(bool available);
    // False, after the warning, when the standard mode's file cannot be used.
    bool checkStandardFileName();
    void askOverwriteLogFile();
    void report(const QString &text);
    bool protocolAtLeast(int minor) const;

    IOManager *m_io;
    const BackendVersions *m_versions;
    DataReceiver *m_receiver;
    bool m_prefsLoaded = false;
    bool m_dirty = false;
    bool m_advancedLogType = false;
    bool m_loggingAvailable = true;
    int m_activeState = 0;
    QStringList m_logTypes;
    QString m_prefsFolder;
    // The file was refused and stays where it is: no save replaces it.
    bool m_prefsFileStays = false;

    // The values when the dialog opened, for Cancel.
    int m_savedActive = 0;
    bool m_savedT201 = false;
    QString m_savedFileName;
    QString m_savedLogTypes;
    int m_savedSize = 200;

    QCheckBox *checkBox_active;
    QLabel *label_logType;
    QCheckBox *checkBox_logTypeT201;
    QLineEdit *lineEdit_logtype;
    QLabel *label_logFile;
    QLabel *label_filename;
    QLineEdit *lineEdit_filename;
    QPushButton *pushButton_filename;
    QLabel *label_logFileSize;
    QSpinBox *spinBox_logFileSize;
    QLabel *label_size_mb;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;
    QLabel *label_error;
};

#endif
