#ifndef MILVOR2_CAMERAWDG_H
#define MILVOR2_CAMERAWDG_H

// One camera's page of the camera settings dialog. readCameraInfo() fills it
// from the controller once; the dialog then puts the page's values into the
// camera's row of the camera table (the accessors below) and from then on
// every edit on the page is written into that row at once, recorded as a
// change. Showing the page reloads it from the row (the overview edits the
// same cells) without recording anything.
//
// The page changes no setting on the controller itself; the only commands it
// sends are the camera's display mark (on while the page is visible) and
// the display intensity, 500 ms after the slider's last change.
//
// GUI thread only; every controller query is synchronous.

#include <QDialog>
#include <QString>
#include <QTimer>

class ChangeTrackingStandardItemModel;
class IOManager;
struct BackendVersions;
class QKeyEvent;

namespace Ui {
class CameraWidget;
}

class CameraWdg : public QDialog
{
    Q_OBJECT
public:
    // parent: the camera settings dialog; Escape on the page rejects it.
    CameraWdg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~CameraWdg() override;

    // The dialog's table; set before readCameraInfo(). Not owned.
    void setModel(ChangeTrackingStandardItemModel *model);
    // Reads the camera (0-based number, which is also its table row).
    void readCameraInfo(int camera);

    // The marker block (mode, maximum number, diameters) and the line above.
    void setMarkerSettingsVisible(bool visible);
    // true shows the dynamic reflex suppression whatever the camera reported;
    // false changes nothing.
    void showDynamicReflexSuppression(bool show);
    // Description of a camera mode, quotes removed; empty when the camera has
    // at most one mode or the query fails.
    QString cameraModeDescription(int camera, const QString &modeId);
    static int flashStep(int maximum);

    // What the page read, for the camera's table row.
    int row() const { return m_row; }
    QString modelText() const { return m_modelText; }
    QString serial() const { return m_serial; }
    int flashIntensitySpinValue() const;
    int flashIntensity() const { return m_flashIntensity; }
    int maxFlashIntensity() const { return m_maxFlashIntensity; }
    int hasModulatedFlash() const { return m_hasModulatedFlash; }
    int modulatedFlashActive() const { return m_modulatedFlashActive; }
    int hasStaticReflexSkip() const { return m_hasStaticReflexSkip; }
    bool staticReflexSkip() const { return m_staticReflexSkip; }
    int hasDynamicReflexSkip() const { return m_hasDynamicReflexSkip; }
    bool dynamicReflexSkip() const { return m_dynamicReflexSkip; }
    int displayUpsideDown() const { return m_displayUpsideDown; }
    int markerMode() const { return m_markerMode; }
    int markerMaxNumber() const { return m_markerMaxNumber; }
    double markerMaxSizePixels() const { return m_markerMaxSizePixels; }
    double markerMaxSizePercent() const { return m_markerMaxSizePercent; }
    double markerMinSize() const { return m_markerMinSize; }
    QString syncGroupText() const { return m_syncGroupText; }
    QString cascadeRole() const { return m_cascadeRole; }
    double markerSizeLimitPixels() const { return m_markerSizeLimitPixels; }
    double markerSizeLimitPercent() const { return m_markerSizeLimitPercent; }
    double chipSize() const { return m_chipSize; }
    int numberOfModes() const { return m_numberOfModes; }
    QString cameraModeId() const { return m_cameraModeId; }
    bool hasDisplayIntensity() const { return m_hasDisplayIntensity; }
    int displayIntensity() const { return m_displayIntensity; }
    bool hasDisplayMode() const { return m_hasDisplayMode; }
    QString displaySettingId() const { return m_displaySettingId; }
    bool hasRoom() const { return m_hasRoom; }
    QString hasRoomText() const;
    bool hasMarkerModeAccurate() const { return m_hasMarkerModeAccurate; }
    bool hasMarkerModeFast() const { return m_hasMarkerModeFast; }

    // Every combo box at least as wide as the widest; the display intensity
    // slider and its label as wide as they. Widths only grow.
    void alignEditorWidths();

signals:
    void onEscapePressed();

private slots:
    void onSendDisplayIntensityCommand();
    void on_horizontalSlider_valueChanged(int value);
    void on_checkBox_static_reflex_skip_toggled(bool on);
    void on_checkBox_dynamic_reflex_skip_toggled(bool on);
    void on_checkBox_camera_orientation_toggled(bool on);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void on_comboBox_markerMode_currentIndexChanged(int index);
    void on_spinBox_markerMaxNumber_valueChanged(int value);
    void on_doubleSpinBox_markerMaxSize_valueChanged(double percent);
    void on_doubleSpinBox_markerMinSize_valueChanged(double pixels);
    void on_comboBox_syncGroup_currentIndexChanged(QString text);
    void on_comboBox_cameraMode_currentIndexChanged(int index);
    void on_horizontalSlider_displayIntensity_valueChanged(int percent);
    void on_comboBox_displayMode_currentIndexChanged(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool atLeast(int minor) const;
    bool rowExists() const;
    // Writes one cell of the page's row (edit role); nothing without a row.
    void writeCell(int column, const QVariant &value);
    void reloadFromRow();
    void reportError(const char *text);
    // A query by its whole command: word 5 onwards of the reply when the
    // controller answered with the value, else empty.
    QString queryValue(const char *format, const QByteArray &argument);
    QString queryCameraValue(const char *parameter);

    void readSyncGroup(int camera);
    void readMarkerModes(int camera);
    void readChipSize(int camera);
    void readMarkerSizeLimit(int camera);
    void readMarkerMaxSize(int camera);
    void readCascadeRole(int camera);
    void readCameraModes(int camera);
    void readDisplayIntensity(int camera);
    void readDisplaySettings(int camera);
    void readHasRoom(int camera);

    QTimer m_displayIntensityTimer;
    Ui::CameraWidget *ui;
    IOManager *m_ioManager;
    BackendVersions *m_backendVersions;
    ChangeTrackingStandardItemModel *m_model = nullptr;

    int m_row = -1;
    QString m_modelText;
    QString m_serial;
    int m_flashIntensity = 0;
    int m_maxFlashIntensity = 0;
    int m_hasModulatedFlash = 0;
    int m_modulatedFlashActive = 0;
    bool m_staticReflexSkip = false;
    bool m_dynamicReflexSkip = false;
    int m_displayUpsideDown = 0;
    int m_hasStaticReflexSkip = 0;
    int m_hasDynamicReflexSkip = 0;
    int m_markerMode = 0;
    int m_markerMaxNumber = 0;
    double m_markerMaxSizePixels = 0;
    double m_markerMaxSizePercent = 0;
    double m_markerMinSize = 0;
    QString m_syncGroupText;
    QString m_cascadeRole;
    double m_markerSizeLimitPixels = 0;
    double m_markerSizeLimitPercent = 0.15;
    double m_chipSize = 5.78;
    int m_numberOfModes = 0;
    QString m_cameraModeId;
    bool m_hasDisplayIntensity = false;
    int m_displayIntensity = 0;
    bool m_hasDisplayMode = false;
    QString m_displaySettingId;
    bool m_hasRoom = true;
    bool m_hasMarkerModeAccurate = false;
    bool m_hasMarkerModeFast = false;
    // Coupling of the two marker diameters; off while values are set.
    bool m_limitsActive = false;
    // While the page shows what the controller or the table holds, its
    // handlers write nothing: only the operator's edits reach the table.
    bool m_filling = false;
    struct Filling
    {
        explicit Filling(CameraWdg *page) : page(page), was(page->m_filling) { page->m_filling = true; }
        ~Filling() { page->m_filling = was; }
        CameraWdg *page;
        bool was;
    };
};

#endif
