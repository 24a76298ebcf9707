#ifndef MILVOR2_BODYCALIBRATIONRESULTDLG_H
#define MILVOR2_BODYCALIBRATIONRESULTDLG_H

#include "body6dcal.h"

#include <QDialog>
#include <QList>
#include <QString>

class IOManager;
struct BackendVersions;
class QKeyEvent;
class QResizeEvent;

namespace Ui {
class BodyCalibrationResultDialog;
}

// Shows one body calibration (a record from a file, or the controller's new
// calibration) for the operator to accept or reject. Changes nothing itself.
// Build one dialog per calibration shown.
class BodyCalibrationResultDlg : public QDialog
{
    Q_OBJECT
public:
    struct MarkerPair
    {
        int first;       // marker numbers from 1
        int second;
        double distance; // mm
    };

    BodyCalibrationResultDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~BodyCalibrationResultDlg() override;

    void setBodyText(const QString &text);
    void setTypeText(const QString &text);

    // Shows cal, or the controller's new calibration when cal is null, and
    // runs modally: 1 accepted, 0 rejected.
    int update_and_exec(oxa_body6dcal_type *cal);

    const oxa_body6dcal_type &calibration() const { return m_cal; }
    const QList<MarkerPair> &markerPairs() const { return m_pairs; }

public slots:
    int update_and_exec();
    void accept() override;
    void on_pushButton_showDetails_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void readNewCalibration();
    void fillMarkerTable();
    void widenToLayout();
    void buildMarkerPairs();
    void fillDetailTables();
    void fillDistanceTable();
    void fillVectorTable(bool emission);

    Ui::BodyCalibrationResultDialog *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    QString m_bodyText;
    QString m_typeText;
    oxa_body6dcal_type m_cal;
    QList<MarkerPair> m_pairs;
};

#endif
