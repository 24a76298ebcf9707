#ifndef MILVOR2_ROOMCALIBRATIONRESULTDLG_H
#define MILVOR2_ROOMCALIBRATIONRESULTDLG_H

#include <QDialog>

class IOManager;
struct BackendVersions;

namespace Ui {
class RoomCalibrationResultDialog;
}

// The quality of a room calibration that has just run, to accept or reject.
// Accepting a calibration that is not a re-calibration sets a room
// adjustment other than the identity back to the identity (the dialog warns
// of it). Made for one result.
class RoomCalibrationResultDlg : public QDialog
{
    Q_OBJECT
public:
    RoomCalibrationResultDlg(IOManager *io, QWidget *parent, BackendVersions *versions, bool isRecalibration);
    ~RoomCalibrationResultDlg() override;

    // True without a room adjustment (or a controller too old for one).
    bool room_adjustment_is_neutral();
    // Sets rotation, translation and scaling to the identity, stopping with a
    // warning box at the first refusal; true when all three were set (or the
    // controller is too old to have an adjustment).
    bool reset_room_adjustment();

public slots:
    // Fills the dialog and runs it: 1 accepted, 0 rejected.
    int update_and_exec();

private slots:
    void accept() override;

private:
    bool hasRoomAdjustment() const;

    Ui::RoomCalibrationResultDialog *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    bool m_adjustmentNeutral = true;
    bool m_isRecalibration;
};

#endif
