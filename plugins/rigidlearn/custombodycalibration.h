#ifndef MILVOR2_CUSTOMBODYCALIBRATION_H
#define MILVOR2_CUSTOMBODYCALIBRATION_H

#include "bodyloaddlg.h"
#include "bodysavedlg.h"

#include <QList>
#include <QString>
#include <QWidget>

class BodyCalibrationDlg;
class IOManager;
struct BackendVersions;

namespace Ui {
class CustomBodyCalibration;
}

// The "C&ustom" page of the body calibration dialog: calibrates one body by
// a "body" run on the controller, after writing the kind of calibration, the
// target and coordinate types and (older controllers) the marker quality to
// the controller's "rigidlearn" parameters. Loads and saves body files
// through the shared body file dialogs. GUI thread only; owns no timer.
class CustomBodyCalibration : public QWidget
{
    Q_OBJECT
public:
    CustomBodyCalibration(IOManager *io, BodyCalibrationDlg *parent, BackendVersions *versions);
    ~CustomBodyCalibration() override;

    // Disabled: the tab shows message (the dialog passes an empty one and
    // shows its own).
    void setControlsEnabled(bool enable, const QString &message);
    // While locked no setting is sent and the editing controls stay off.
    void setConfigLocked(bool locked) { m_configLocked = locked; }
    // Not empty: the body selection is fixed to body (an id such as
    // "standard b01") for the module opener.
    void setOpenRequest(const QString &opener, const QString &body);
    // Re-reads everything; the dialog calls it whenever the tab becomes current.
    void refresh();

public slots:
    void on_comboBox_bodies_currentIndexChanged(int index);
    void on_cb_recalibration_clicked(bool checked);
    void on_cb_type_currentIndexChanged(int index);
    void on_cb_coordinate_currentIndexChanged(int index);
    void on_pb_calibrate_clicked();
    void on_pb_load_clicked();
    void on_pb_save_clicked();
    void onCalProgress(double progress, double stepProgress);

private:
    struct TargetTypeEntry
    {
        QString id;
        QString description;
    };

    void readTargetTypes();
    void fillBodyList();
    void updateCalibrationType();
    void fillTargetTypes();
    void fillCoordinateTypes();
    void updatePicture();
    void logNewCalibration(const QString &bodyId);
    bool atLeast(int major, int minor) const;
    bool setting(const QString &parameter);
    QString currentBodyId() const;
    void report(const QString &text);

    Ui::CustomBodyCalibration *ui;
    IOManager *m_io;
    BodyCalibrationDlg *m_parentDialog;
    BackendVersions *m_versions;
    BodySaveDlg m_saveDialog;
    BodyLoadDlg m_loadDialog;
    QString m_lastDirectory;
    bool m_configLocked = false;
    QString m_openerModule;
    QString m_requestedBody;
    bool m_initialised = false;
    int m_recalibrationState = 0;
    double m_lastProgress = 0.0;
    QList<TargetTypeEntry> m_targetTypes;
};

#endif
