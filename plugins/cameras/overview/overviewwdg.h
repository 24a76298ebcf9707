#ifndef MILVOR2_OVERVIEWWDG_H
#define MILVOR2_OVERVIEWWDG_H

// The "All Cameras" page of the camera settings dialog: the camera table
// with most columns hidden, and global controls that write one value into
// the cells of every camera. The page changes no camera setting itself (OK
// sends the written cells) except the display intensity, which it sends as
// a live preview 500 ms after the slider's last change.
//
// Refreshes set the controls from the table quietly: while `reacting` is
// false the controls' slots write nothing back.
//
// GUI thread only; every controller query is synchronous.

#include "cameradelegates.h"
#include "changetrackingstandarditemmodel.h"
#include "flashsteptable.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class IOManager;
struct BackendVersions;
class QComboBox;
class QKeyEvent;
class QModelIndex;
class QStandardItem;

namespace Ui {
class OverviewWidget;
}

class OverviewWdg : public QWidget
{
    Q_OBJECT
public:
    // dialog: the camera settings dialog, parent of the page; Escape on the
    // page rejects it.
    OverviewWdg(IOManager *ioManager, QWidget *dialog, BackendVersions *backendVersions);
    ~OverviewWdg() override;

    // Once, right after construction. Not owned.
    void setModel(ChangeTrackingStandardItemModel *model);
    // The dialog's flag of the start-up message "ShowDynReflexSuppr".
    void showDynamicReflexSuppression(bool show);
    // At the end of every reading of the table, while it records nothing.
    void refreshFromModel();
    // The line and the ten widgets of the global marker settings.
    void setMarkerSettingsVisible(bool visible);

signals:
    void onEscapePressed();

public slots:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void onSendDisplayIntensityCommand();
    void on_horizontalSlider_displayIntensity_valueChanged(int value);
    void on_checkBox_displayIntensity_stateChanged(int state);
    void on_checkBox_displayMode_stateChanged(int state);
    void on_comboBox_displayMode_activated(int index);
    void on_comboBox_cameraMode_activated(int index);
    void on_checkBox_cameraMode_stateChanged(int state);
    void on_checkBox_flash_intensity_stateChanged(int state);
    void on_checkBox_dynamic_reflex_skip_clicked(bool checked);
    void on_checkBox_static_reflex_skip_clicked(bool checked);
    void on_horizontalSlider_flash_intensity_valueChanged(int value);
    void on_comboBox_modulatedFlash_activated(int index);
    void on_checkBox_modulated_toggled(bool on);
    void on_checkBox_globalMarkerMode_stateChanged(int state);
    void on_checkBox_globalMaximumNumberOfMarkers_stateChanged(int state);
    void on_checkBox_globalMaximumSizeOfMarker_stateChanged(int state);
    void on_checkBox_globalMinimumSizeOfMarker_stateChanged(int state);
    void on_comboBox_globalMarkerMode_activated(int index);
    void on_spinBox_globalMaximumNumberOfMarkers_valueChanged(int value);
    void on_doubleSpinBox_globalMaximumSizeOfMarkers_valueChanged(double value);
    void on_doubleSpinBox_globalMinimumSizeOfMarkers_valueChanged(double value);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void onModelItemChanged(QStandardItem *item);
    void onTableClickedEvent(const QModelIndex &index);

private:
    bool atLeast(int minor) const;
    int rows() const;
    QVariant cell(int row, int column) const;
    void write(int row, int column, const QVariant &value);
    void writeAll(int column, const QVariant &value);
    bool anyRowTrue(int column) const;
    int countTrue(int column) const;

    void fillMarkerModes();
    void fillCameraModes();
    void fillDisplayModes();
    QString cameraModeDescription(int row, const QString &id);
    bool cameraModesAgree(int n, int rowCount);
    int commonItemIndex(int has, int value, const QComboBox *combo) const;
    int commonDisplayIntensity() const;

    void refreshFlashIntensity();
    void refreshMarkerMode();
    void refreshMaxNumberOfMarkers();
    void refreshMarkerSizeLimits();
    void refreshMaxMarkerSize();
    void refreshMinMarkerSize();
    void refreshCameraMode();
    void refreshDisplayMode();
    void refreshDisplayIntensity();
    void refreshReflexVisibility();
    void refreshReflexCheckBoxes();
    void alignEditorWidths();

    Ui::OverviewWidget *ui;
    IOManager *m_ioManager;
    QWidget *m_dialog;
    BackendVersions *m_backendVersions;
    SpinBoxDelegate m_spinBoxDelegate;
    CheckboxDelegate m_checkboxDelegate;
    ComboBoxDelegate m_comboBoxDelegate;
    ComboCamModeDelegate *m_comboCamModeDelegate;
    ChangeTrackingStandardItemModel *m_model = nullptr;
    bool m_reacting = true;
    bool m_flashSliderMoving = false;
    FlashStepTable m_flashSteps;
    bool m_dynamicReflexAlwaysShown = false;
    QTimer m_displayIntensityTimer;
};

#endif
