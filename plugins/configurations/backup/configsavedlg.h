#ifndef MILVOR2_CONFIGSAVEDLG_H
#define MILVOR2_CONFIGSAVEDLG_H

// "Save Configurations": exports the selected configurations into one
// ".dat" file, or, with "all settings", writes a full backup file.
//
// An export clones each selected configuration, dates the clone's
// description, prepares the clones, downloads the controller's package to a
// temporary name beside the chosen file and only then moves an existing
// file aside to ".bak" and puts the new one in its place. The clones are
// deleted and the configuration active before is made active again on every
// path after the first clone.

#include "configurationlistentry.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <memory>

class IOManager;
struct BackendVersions;
namespace Ui {
class ConfigSaveDlgClass;
}

class ConfigSaveDlg : public QDialog
{
    Q_OBJECT

public:
    ConfigSaveDlg(IOManager *io, BackendVersions *versions, QWidget *parent);
    ~ConfigSaveDlg() override;

    void setConfigurations(const ConfigurationList &configurations);
    int execSave();

    QString lastFolder() const { return m_lastFolder; }

    // A clone's description as exported: quotes and a leading "copy of "
    // dropped, a trailing date "dd-MM-yyyy" replaced by today's.
    static QString exportDescription(const QString &cloneDescription, const QDate &today);
    // ".dat" appended unless the name ends so in any letter case.
    static QString exportPath(const QString &answer);
    // The proposed backup file name: prefix by model, the serial (only
    // file-name-safe characters; "unknown" when none is left), the time.
    static QString backupFileName(const QString &model, const QString &serial, const QDateTime &time);

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_selectConfigs_itemSelectionChanged();
    void on_checkBox_allSettings_stateChanged(int state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fillConfigurationTable();
    void setConfigurationsAvailable(bool available);
    void saveFullBackup();
    void exportConfigurations(const QStringList &ids);
    int downloadFile(const QString &path);
    void cleanUpClones(const QStringList &clones, const QString &activeId);
    void report(const QString &text);

    std::unique_ptr<Ui::ConfigSaveDlgClass> ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    QString m_lastFolder;
    ConfigurationList m_controllerConfigurations;
};

#endif
