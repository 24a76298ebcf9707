#ifndef MILVOR2_BODYSAVEDLG_H
#define MILVOR2_BODYSAVEDLG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class IOManager;
struct BackendVersions;

namespace Ui {
class BodySaveDlgClass;
}

// Lists the controller's calibrated bodies and writes a body calibration
// file for each one the operator selects: one body through a save-file
// question, several into a chosen folder, named after their ids. The data
// come from the controller at the moment of saving.
class BodySaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit BodySaveDlg(QWidget *parent = nullptr);
    ~BodySaveDlg() override;

    void setIOManager(IOManager *io) { m_io = io; }
    void setBackendVersions(BackendVersions *versions) { m_versions = versions; }

    // List text of the body to select when the dialog opens.
    void setSelectedLabel(const QString &label) { m_selectedLabel = label; }
    QString selectedLabel() const { return m_selectedLabel; }
    // Not empty: only bodies of this type are listed.
    void setTypeFilter(const QString &typeName) { m_typeFilter = typeName; }
    QString typeFilter() const { return m_typeFilter; }
    // Where the file questions start; the folder of the last save.
    void setLastDirectory(const QString &directory) { m_lastDirectory = directory; }
    QString lastDirectory() const { return m_lastDirectory; }
    // Ids of the listed bodies; row i of the list is bodyIds()[i].
    QStringList bodyIds() const { return m_bodyIds; }

    // Writes one body's file from the controller's data; false (and an event
    // display message) when the file could not be written.
    bool writeBodyFile(const QString &bodyId, const QString &path);

public slots:
    void showBodies();
    void on_listWidget_itemSelectionChanged();
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

private:
    void fillList();
    void report(const QString &text);

    Ui::BodySaveDlgClass *ui;
    IOManager *m_io = nullptr;
    BackendVersions *m_versions = nullptr;
    QString m_selectedLabel;
    QString m_typeFilter;
    QString m_lastDirectory;
    QStringList m_bodyIds;
};

#endif
