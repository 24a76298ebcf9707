#ifndef MILVOR2_CASCADEDSETTINGSDLG_H
#define MILVOR2_CASCADEDSETTINGSDLG_H

// The cascaded system: the connected controller (the master) takes other
// controllers on the network as its slaves. Two lists side by side: the
// controllers the master's scan found ("Available:") and the ones chosen as
// slaves ("Selected:"). The master's slave list changes only at OK, which
// removes deselected slaves first, then adds the new ones, then writes
// Wake-on-LAN and announces "New Hardware". Scan LAN is written at once
// (and restored by Cancel); Add tells the master of a controller named by
// the operator after asking that controller directly over UDP.
//
// GUI thread only; every controller command is a synchronous call.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>

struct BackendVersions;
class IOManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// One controller in either list; owned by the list that holds it.
struct SlaveEntry
{
    QString name;    // first word of a scanned controller's description; a slave's host name or "unknown"
    QString ip;      // dotted address as the master reports it
    bool available = true;
};

class CascadedSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    CascadedSettingsDlg(IOManager *commandManager, QWidget *parent, BackendVersions *backendVersions);
    ~CascadedSettingsDlg() override;

    // The direct checks of a candidate (slavecandidate.h).
    static bool looksLikeIpAddress(const QString &text);
    static bool hasValidHostPart(const QString &text);
    static bool checkControllerReachable(const QString &text);
    static bool checkSlaveCandidate(const QString &text);

public slots:
    int update_and_exec();
    // Cancel, Escape and closing the window: restores scan LAN as it was.
    void reject() override;

private slots:
    void on_checkBox_scanLan_stateChanged(int state);
    void update_listAvailableSlaves();
    void updateConnectedSlaveAvailability();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_pushButton_update_clicked();
    void on_pushButton_addSlave_clicked();
    void on_lineEdit_addSlave_editingFinished();
    void on_tableWidget_available_cellClicked(int row, int column);
    void on_tableWidget_selected_cellClicked(int row, int column);
    void on_checkBox_wol_stateChanged(int state);

private:
    void buildForm();
    void reportEvent(const QString &text);
    bool isConfigLocked();
    bool isCascadeAvailable();
    void setControlsEnabled(bool on);
    void readScanLanStatus();
    void runScan();
    void readConnectedSlaves();
    void readWolStatus();
    void fillAvailableTable();
    void updateSelectButton();
    void updateDeselectButton();
    bool isSelected(const QString &ip) const;
    bool isConnected(const QString &ip) const;
    bool isInAvailableList(QString text) const;
    bool writeScanLan(bool on);
    void removeDeselectedSlaves();
    void addSelectedSlaves();

    IOManager *commandManager;
    BackendVersions *backendVersions;
    QWidget *moduleParent;

    QList<SlaveEntry *> availableSlaves;   // parallel to the rows of tableWidget_available
    QList<SlaveEntry *> connectedSlaves;   // the master's slaves when the dialog read them
    bool changed = false;
    bool scanLanReady = false;
    bool scanLanCurrent = false;
    bool scanLanAtOpen = false;
    bool locked = false;
    QTimer availableListTimer;
    QTimer availabilityTimer;
    QIcon lockIcon;

    QCheckBox *checkBox_scanLan;
    QLabel *label_selected;
    QTableWidget *tableWidget_selected;
    QPushButton *pushButton_select;
    QPushButton *pushButton_deselect;
    QLabel *label_available;
    QTableWidget *tableWidget_available;
    QPushButton *pushButton_update;
    QLabel *label_addSlave;
    QLineEdit *lineEdit_addSlave;
    QPushButton *pushButton_addSlave;
    QCheckBox *checkBox_wol;
    QPushButton *pushButton_ok;
    QPushButton *pushButton_cancel;
    QLabel *label_error;
};

#endif
