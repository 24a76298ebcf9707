#ifndef MILVOR2_GEOMETRYDIALOGS_H
#define MILVOR2_GEOMETRYDIALOGS_H

// The hand geometry transfer dialogs of the hands page: load a geometry file
// into the controller and import chosen geometries, save chosen geometries
// into one file, delete one geometry. The files are opaque controller data
// moved by the chunked file transfer.

#include "digisenselink.h"
#include "geometryrecord.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>

class IOManager;
struct BackendVersions;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;

class GeometryLoadDlg : public QDialog
{
    Q_OBJECT
public:
    GeometryLoadDlg(IOManager *io, BackendVersions *versions, QWidget *parent);

    // The whole load: 1 when it stops before the table is shown, else the
    // dialog's result.
    int update_and_exec();

    QList<GeometryRecord> fileGeometries() const { return m_fileGeometries; }
    QString lastDirectory() const { return m_lastDirectory; }
    void setLastDirectory(const QString &dir) { m_lastDirectory = dir; }

public slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillTable();

    DigisenseLink m_link;
    QWidget *m_parentWidget;
    QString m_lastDirectory;
    QList<GeometryRecord> m_fileGeometries;
    QLineEdit *lineEdit_path;
    QTableWidget *tableWidget;
    QPushButton *pushButton_selectAll;
    QPushButton *pushButton_clearSelection;
    QPushButton *pushButton_load;
    QPushButton *pushButton_exit;
    QLabel *label_error;
};

class GeometrySaveDlg : public QDialog
{
    Q_OBJECT
public:
    GeometrySaveDlg(IOManager *io, BackendVersions *versions, QWidget *parent);

    void setHandGeometries(QStandardItemModel *model);
    void update_and_exec();

    QList<GeometryRecord> geometries() const { return m_geometries; }
    QString lastDirectory() const { return m_lastDirectory; }
    void setLastDirectory(const QString &dir) { m_lastDirectory = dir; }

public slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();
    void on_tableWidget_itemSelectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DigisenseLink m_link;
    QString m_lastDirectory;
    QList<GeometryRecord> m_geometries;
    QLabel *label_selectGeometries;
    QTableWidget *tableWidget;
    QPushButton *pushButton_selectAll;
    QPushButton *pushButton_clearSelection;
    QPushButton *pushButton_save;
    QPushButton *pushButton_exit;
    QLabel *label_error;
};

class GeometryDeleteDlg : public QDialog
{
    Q_OBJECT
public:
    GeometryDeleteDlg(IOManager *io, BackendVersions *versions, QWidget *parent);

    void setModel(QStandardItemModel *model);
    int update_and_exec();

signals:
    // A row left the geometry model: the hands table is to be rebuilt.
    void geometryRemoved();

public slots:
    void on_tableView_clicked(const QModelIndex &index);
    void on_pushButton_delete_clicked();
    void on_pushButton_exit_clicked();

private:
    void updateDeleteButton();

    DigisenseLink m_link;
    QStandardItemModel *m_model = nullptr;
    QTableView *tableView;
    QPushButton *pushButton_delete;
    QPushButton *pushButton_exit;
};

#endif
