#ifndef MILVOR2_CONFIGLOADDLG_H
#define MILVOR2_CONFIGLOADDLG_H

// "Load Configurations": restores a full backup file, or uploads a
// configuration export file, lists the configurations the controller finds
// in it and imports the selected ones.

#include "configurationlistentry.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class IOManager;
struct BackendVersions;
namespace Ui {
class ConfigLoadDlgClass;
}

class ConfigLoadDlg : public QDialog
{
    Q_OBJECT

public:
    ConfigLoadDlg(IOManager *io, BackendVersions *versions, QWidget *parent);
    ~ConfigLoadDlg() override;

    // The configurations dialog's list of the controller's configurations.
    void setConfigurations(const ConfigurationList &configurations);
    // The whole run: 1 cancelled or the upload failed before the dialog
    // showed, -1 the schema cannot be used, the restore's result for a
    // backup (0 restored, 1 refused or unreadable, 2 not confirmed,
    // 3 incompatible, 4 failed), otherwise the dialog's result.
    int execLoad();

    QString lastFolder() const { return m_lastFolder; }

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int validateBackupFile(const QString &path);
    int restoreBackup(const QString &path);
    void setupTable();
    void fillImportTable();
    bool noConfigurationLocked() const;
    bool isConfigurationLocked(const QString &id) const;
    QStringList prepareImport(const QStringList &ids) const;
    void importConfigurations(const QStringList &ids);
    void report(const char *text);

    std::unique_ptr<Ui::ConfigLoadDlgClass> ui;
    QWidget *m_parent;
    IOManager *m_io;
    BackendVersions *m_versions;
    QString m_lastFolder;
    ConfigurationList m_controllerConfigurations;
    ConfigurationList m_importList;
};

#endif
