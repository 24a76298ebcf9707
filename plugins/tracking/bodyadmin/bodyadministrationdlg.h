#ifndef MILVOR2_BODYADMINISTRATIONDLG_H
#define MILVOR2_BODYADMINISTRATIONDLG_H

// The body administration: one tab per body type the controller offers and
// four buttons acting on the body selected in the current tab. "Fi&lter"
// opens the 6DOF filter dialog in place; "&Calibration", "&Body Adjustment"
// and "&Hybrid Body Calibration" hide this dialog and ask another plugin,
// by a bus message, to open its dialog for that body. That plugin answers
// "reopen" when its dialog closes, and this dialog shows again.
//
// Pages are the created tabs in key order (standard, hovrik, vidavododiv
// odavs, hands); a tab that is not created moves the later ones up, so the
// current tab is always the one on the current page, never looked up by
// the page index as a key.

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QString>

class BodyAdminMessageReceiver;
class BodyTypeAdministrationTab;
class IOManager;
struct BackendVersions;

namespace Ui {
class BodyAdminDialog;
}

class BodyAdministrationDlg : public QDialog
{
    Q_OBJECT
public:
    // Tab keys.
    enum { StandardTab = 0, HovrikTab = 1, VidavododivOdavTab = 2, HandsTab = 3 };

    BodyAdministrationDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~BodyAdministrationDlg() override;

    // Registered at construction; the module takes the receiver off the bus
    // before the program shuts down.
    void registerMessageReceiver();
    void unregisterMessageReceiver();
    bool isConfigLocked();
    int filterBodyIndex(int page);

    // The tab on a page, null for none.
    BodyTypeAdministrationTab *tabOnPage(int page) const;

public slots:
    int update_and_exec();
    void onAdminTabWidget_selectionChanged(QString btype, int bid);

private slots:
    void onReceiveRigidlearnAvailable();
    void onReceiveBodyAdjustmentAvailable();
    void onReceiveReopen();
    void on_pushButton_exit_clicked();
    void on_pushButton_calibration_clicked();
    void on_pushButton_body_adjustment_clicked();
    void on_pushButton_filter_clicked();
    void on_pushButton_hybridCalibration_clicked();
    void on_tabWidget_currentChanged(int index);
    void reject() override;
    void update_config_locked();
    void update_calibration_button();
    void update_body_adjustment_button();
    void update_body_filter_button();
    void update_body_hybridCalibration_button();
    void keyPressEvent(QKeyEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    BodyTypeAdministrationTab *currentTab() const;
    // Hides the dialog, then sends text to target; the dialog comes back
    // with "reopen".
    void handOver(const char *target, const QString &text);

    QWidget *parentWidget;
    Ui::BodyAdminDialog *ui;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    int currentTabIndex = 0;
    QMap<int, BodyTypeAdministrationTab *> tabs;
    QString selectedType;
    int selectedBody = -1;
    bool calibrationAvailable = false;
    bool adjustmentAvailable = false;
    bool multiUserActive = false;
    BodyAdminMessageReceiver *messageReceiver = nullptr;
    bool configLocked = false;
    QIcon lockIcon;
    // The dialog's own minimum width; it grows beyond it for wide tables.
    int floorWidth = 0;
};

#endif
