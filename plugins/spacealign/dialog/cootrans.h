/*
 * Declares the "Fine" tab's widget. SpacealignDlg2g creates it with a pointer to its own current
 * transformation as the record. The dialog calls loadFromRecord when it opens, pendingWrites and
 * takeWritten on Apply, and isUnchanged on Cancel. The reacting flag decides whether spin box
 * slots act. The two base arrays hold the box values the canvas room was last aligned to.
 */
#ifndef MILVOR2_COOTRANS_H
#define MILVOR2_COOTRANS_H

// The "&Fine" tab of the room adjustment: offset, rotation angles and
// scaling of the room transformation, a 3D view that follows every change,
// and the reference point matching whose result replaces the fields.

#include "abcmatchingdialog.h"
#include "bsmath.h"
#include "roomconversions.h"
#include "roomtransformation.h"

#include <QPointer>
#include <QWidget>

class AbcGLCanvas;
class AbcMatchingDialog;
class IOManager;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QCheckBox;
class QStackedWidget;
class SpacealignDlg2g;
class xyzWidget;
struct BackendVersions;

class CooTrans : public QWidget
{
    Q_OBJECT

public:
    CooTrans(IOManager *io, const BackendVersions *versions, RoomTransformation *record, SpacealignDlg2g *parent,
             QWidget *mainWindow);
    ~CooTrans() override;

    // Converts the seven boxes into the record; it sends nothing to the controller.
    void commitToRecord();
    // No offset or angle edited since the last load or write.
    bool isUnchanged() const;
    // replies: the controller's, which the record was read from.
    void loadFromRecord(const RoomReplies &replies);
    // The parameters the operator changed, to be sent; and those the
    // controller acknowledged.
    RoomWrites pendingWrites() const;
    void takeWritten(const RoomWrites &writes);
    void clearAngleBases();
    void clearTranslationBases();
    void resetAll();
    // Returns whatever the matching dialog's receiveData returns.
    int forwardData(const char *lineKind, const char *line);
    // Moves the room as each box changes, because reacting is normally true.
    void setAngles(double rx, double ry, double rz);
    void getAngles(double *rx, double *ry, double *rz) const;

    AbcGLCanvas *view() const { return canvas; }
    AbcMatchingDialog *matchingDialog() const { return matching; }

signals:
    // Sent with true on every edit that the owning dialog should be able to Apply.
    void do_btn_apply_enable(bool enable);

public slots:
    void on_w_bodyMatchingButton_clicked();
    void on_doubleSpinBox_rz_valueChanged(double);
    void on_doubleSpinBox_ry_valueChanged(double);
    void on_doubleSpinBox_rx_valueChanged(double);
    void on_doubleSpinBox_z_valueChanged(double);
    void on_doubleSpinBox_y_valueChanged(double);
    void on_doubleSpinBox_x_valueChanged(double);
    void on_doubleSpinBox_scalingFactor_valueChanged(double);
    void on_btn_resetScaling_clicked();
    void on_btn_resetAngles_clicked();
    void on_btn_resetVector_clicked();
    void on_pushButton_helpView_clicked();
    void adjustView();
    void resetView();
    void onEnableButtonApply();
    void applyTrafo(const bsMatrix &m);
    void toggled_long_axes();
    void toggled_show_XY();
    void toggled_show_YZ();
    void toggled_show_XZ();

private:
    void buildForm();
    void createCanvas();
    void connectViewControls();
    void buildContextMenu();
    FineFields fields() const;
    void showRecord();
    void updateScalingRange();
    void rotateRoomByDeltas();
    void translateRoomByDeltas();
    void reloadView();
    bool suspendExtraTransform();
    void restoreExtraTransform();
    void setBasesFromBoxes();

    IOManager *io;
    const BackendVersions *versions;
    SpacealignDlg2g *dialog;
    // Not owned; every write through commitToRecord or applyTrafo lands in the dialog's
    // transformation.
    RoomTransformation *record;
    AbcGLCanvas *canvas = nullptr;
    // A child of the main window, deleted with this tab unless the window went first.
    QPointer<AbcMatchingDialog> matching;
    // While false, box value changes neither move the room nor enable Apply; it is set false
    // around programmatic fills.
    bool reacting = false;
    // Visibility flags flipped by the context-menu slots; XY is set true when the menu is built.
    bool longAxesShown = false;
    bool xyShown = false;
    bool yzShown = false;
    bool xzShown = false;
    // The controller's extra transform read by suspendExtraTransform, written back by
    // restoreExtraTransform.
    RoomTransformation savedTransform;
    // Baseline of controller replies and shown fields that decides what counts as edited and what
    // must be written.
    RoomAdjustmentBase base;
    // Angles the room was last aligned to; the canvas is rotated by box minus base.
    double angleBases[3] = {0, 0, 0};
    double translationBases[3] = {0, 0, 0};

    QStackedWidget *stackedWidget = nullptr;
    QDoubleSpinBox *doubleSpinBox_x = nullptr;
    QDoubleSpinBox *doubleSpinBox_y = nullptr;
    QDoubleSpinBox *doubleSpinBox_z = nullptr;
    QDoubleSpinBox *doubleSpinBox_rx = nullptr;
    QDoubleSpinBox *doubleSpinBox_ry = nullptr;
    QDoubleSpinBox *doubleSpinBox_rz = nullptr;
    QDoubleSpinBox *doubleSpinBox_scalingFactor = nullptr;
    QLabel *label_scaling_2 = nullptr;
    QLabel *label_posX = nullptr, *label_posY = nullptr, *label_posZ = nullptr;
    QLabel *label_rx = nullptr, *label_ry = nullptr, *label_rz = nullptr;
    QPushButton *w_bodyMatchingButton = nullptr;
    QPushButton *w_bodyUndoButton = nullptr;
    QPushButton *w_bodyRedoButton = nullptr;
    QPushButton *w_adjustViewButton = nullptr;
    QPushButton *w_resetViewButton = nullptr;
    xyzWidget *w_viewPositionXYZ = nullptr;
    xyzWidget *w_viewOrientationXYZ = nullptr;
    QCheckBox *w_showXYGridCheckBox = nullptr;
    QCheckBox *w_showYZGridCheckBox = nullptr;
    QCheckBox *w_showXZGridCheckBox = nullptr;
    QCheckBox *w_longAxesCheckBox = nullptr;
    // Separator above the hidden undo and redo buttons, hidden with them.
    QWidget *line_2 = nullptr;
};

#endif
