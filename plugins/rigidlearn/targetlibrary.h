#ifndef MILVOR2_TARGETLIBRARY_H
#define MILVOR2_TARGETLIBRARY_H

#include "controllerreads.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class BodyCalibrationDlg;
class IOManager;
struct BackendVersions;

namespace Ui {
class TargetLibraryClass;
}

// The "&Target Library" page of the body calibration dialog: the controller's
// library of known targets by group, their tracked and calibrated states,
// the identification run "cal targetlib", and the calibration of accepted
// targets into free bodies of their default body type ("&Apply"). Needs
// protocol 1.11; older controllers get a notice only.
//
// While the page is shown a status timer refreshes the tracked states every
// 603 ms; during an identification a measurement timer polls the run every
// 600 ms instead. Both skip their turn while the connection is busy. The
// dialog builds a new page at every opening.
class TargetLibrary : public QWidget
{
    Q_OBJECT
public:
    // Columns of the table.
    enum Column { ColumnId, ColumnShortName, ColumnName, ColumnTracked, ColumnCalibrated, ColumnAccept, ColumnCount };

    TargetLibrary(IOManager *io, BodyCalibrationDlg *parent, BackendVersions *versions);
    ~TargetLibrary() override;

    void setConfigLocked(bool locked) { m_configLocked = locked; }
    void setTargetLibraryEnabled(bool enable);
    // The refresh at every opening; asks the controller to check the custom
    // calibrations first.
    void refreshStatus();
    void setCalibrateEnabled(bool enable);
    void updateApplyEnabled(bool enable);

    const QList<LibraryTarget> &targets() const { return m_targets; }
    const QList<TargetGroup> &groups() const { return m_groups; }
    int newTargetsTotal() const { return m_newTargetsTotal; }

public slots:
    void on_comboBox_group_currentIndexChanged(int index);
    void update_content_table(int index);
    void on_checkBox_selectAll_stateChanged(int state);
    void on_tableWidget_cellClicked(int row, int column);
    void on_pushButton_calibrate_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_cancel_clicked();
    void doMeasurement();
    void updateTrackedAndAcceptStatus();
    void updateStatusCalibrated();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Applying accepted targets, per body type.
    bool applyTargets(const BodyTypeInfo &type, const QStringList &ids);
    bool ensureFreeBodies(const BodyTypeInfo &type, int needed, int &oldCount, int &count);
    int countFreeBodies(const BodyTypeInfo &type, int &count);
    void clearBodies(const QList<int> &bodies, const QString &typeName);

    void buildTable();
    void fillGroupList();
    int targetIndex(const QString &id) const;
    int currentGroup() const;
    bool isFoundTargetsGroup(int index) const;
    // A calibrated row ("custom" or "yes"); false when the body's description
    // cannot be read, which leaves the rest of the row as it was.
    bool showCalibrated(int row, int target, const QString &answer, const QString &text, QString *name);
    void showIdentificationResult();
    void endIdentification();
    bool atLeast(int major, int minor) const;
    void report(const QString &text);

    Ui::TargetLibraryClass *ui;
    IOManager *m_io;
    BodyCalibrationDlg *m_parentDialog;
    BackendVersions *m_versions;
    QIcon m_greenIcon;
    QIcon m_redIcon;
    QList<LibraryTarget> m_targets;
    QList<TargetGroup> m_groups;
    QMap<QString, BodyTypeInfo> m_bodyTypes;
    QTimer m_measurementTimer;
    QTimer m_statusTimer;
    QList<int> m_acceptSnapshot;
    bool m_configLocked = false;
    bool m_selectAllArmed = true;
    int m_newTargetsTotal = 0;
};

#endif
