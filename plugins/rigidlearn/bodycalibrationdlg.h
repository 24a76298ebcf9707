#ifndef MILVOR2_BODYCALIBRATIONDLG_H
#define MILVOR2_BODYCALIBRATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QString>

class CustomBodyCalibration;
class IOManager;
class QKeyEvent;
class RigidlearnMessageReceiver;
class TargetLibrary;
struct BackendVersions;

namespace Ui {
class BodyCalibrationDialog;
}

// The body calibration dialog: the target library page (index 0) and the
// custom page (index 1). While it is open it keeps a measurement running
// when tracking is available. Other modules open it for one body with
// "OpenRigidlearnDialog <type> bNN" to "RigidlearnModule" and get "reopen"
// back when it closes. The target library page is built anew at every
// opening. GUI thread only.
class BodyCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    BodyCalibrationDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~BodyCalibrationDlg() override;

    RigidlearnMessageReceiver *receiver() const { return m_receiver; }
    CustomBodyCalibration *customPage() const { return m_custom; }
    TargetLibrary *targetLibraryPage() const { return m_library; }

public slots:
    // Prepares the dialog and runs it modally.
    int update_and_exec();
    void try_start_tracking();
    void try_stop_tracking();
    // The pages turn the exit off while a calibration of theirs runs.
    void set_pushButton_exit_enabled(bool b);
    // Every page but the one at index follows b.
    void set_only_tab_with_index_enabled(int index, bool b);

private slots:
    void onReceiveOpenRigidlearnDialog(QString src, QString msg);
    void reject() override;
    void on_tabWidget_currentChanged(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildTargetLibrary();
    bool readConfigLocked();
    bool trackingAvailable();
    bool atLeast(int major, int minor) const;

    Ui::BodyCalibrationDialog *ui;
    IOManager *m_io;
    QWidget *m_mainWindow;
    BackendVersions *m_versions;
    RigidlearnMessageReceiver *m_receiver;
    bool m_locked = false;
    QIcon m_lockIcon;
    QString m_openerName;
    QString m_openerMessage;
    CustomBodyCalibration *m_custom = nullptr;
    TargetLibrary *m_library = nullptr;
};

#endif
