#ifndef MILVOR2_CHANGECONFIGURATIONDLG_H
#define MILVOR2_CHANGECONFIGURATIONDLG_H

// "Configurations": the configurations stored on the controller, the active
// one in bold, and the ways to activate, create, edit, delete, lock and
// unlock them, back them up and restore them, and to export the system
// information. The table always shows what the controller reported at the
// last reload; every action that can change it reloads.

#include "configurationlistentry.h"

#include <QDialog>
#include <QIcon>
#include <QString>

class ConfigLoadDlg;
class ConfigSaveDlg;
class ExportConfiguration;
class IOManager;
class QPushButton;
class QTableWidget;
class QWidget;
struct BackendVersions;

class ChangeConfigurationDlg : public QDialog
{
    Q_OBJECT
public:
    ChangeConfigurationDlg(IOManager *io, BackendVersions *versions, QWidget *parent);
    ~ChangeConfigurationDlg() override;

    // 0, or -1 (after the "no contact to Controller" box) when the number of
    // configurations cannot be read; the table is then left as it was.
    int update_table();
    void select_active_row();
    // Takes the report's bus receiver off the bus (program shutdown).
    void unregisterReceiver();

    ExportConfiguration *reportWriter() const { return m_report; }
    const ConfigurationList &entries() const { return m_entries; }
    QString activeId() const { return m_activeId; }

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_exportSystem_clicked();
    void on_pushButton_new_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_edit_clicked();
    void on_pushButton_lock_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_save_clicked();
    void on_tableWidget_itemSelectionChanged();
    void on_tableWidget_cellDoubleClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Column { DescriptionColumn, OwnerColumn, IdColumn, LockedColumn };
    void buildForm();
    // Columns as wide as their titles and texts, the table's spare width
    // shared out.
    void fitColumns();
    QString idOfRow(int row) const;
    QString lockTextOfRow(int row) const;
    void editRow(int row, int currentColumn);
    void reloadAndSelect(int row);

    QTableWidget *tableWidget;
    QPushButton *pushButton_delete;
    QPushButton *pushButton_new;
    QPushButton *pushButton_edit;
    QPushButton *pushButton_lock;
    QPushButton *pushButton_apply;
    QPushButton *pushButton_exportSystem;
    QWidget *widget_load_save;
    QPushButton *pushButton_save;
    QPushButton *pushButton_load;
    QPushButton *pushButton_exit;

    IOManager *m_io;
    BackendVersions *m_versions;
    QString m_activeId;
    ExportConfiguration *m_report;
    bool m_lockSupported;
    bool m_backupSupported;
    QIcon m_lockIcon;
    QIcon m_unlockIcon;
    ConfigurationList m_entries;
    ConfigSaveDlg *m_backupDialog;
    ConfigLoadDlg *m_restoreDialog;
};

#endif
