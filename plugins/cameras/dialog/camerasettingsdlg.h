#ifndef MILVOR2_CAMERASETTINGSDLG_H
#define MILVOR2_CAMERASETTINGSDLG_H

// The camera settings dialog. Its layout is chosen once, by the controller
// model: the compact controller ("ZENTIQ") gets one page with a flash
// intensity, a static reflex suppression and a modulated flash common to all
// cameras; every other controller the camera table with the overview
// ("All Cameras") and one page per camera.
//
// Every opening reads everything from the controller again and forgets the
// edits; OK sends only what changed (table: the cells written since the
// reading, the flash intensity by value), Cancel and Escape send nothing.
//
// GUI thread only; every controller command is synchronous.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QVector>

class CameraSettingsMessagereceiver;
class CameraWdg;
class ChangeTrackingStandardItemModel;
class IOManager;
class OverviewWdg;
struct BackendVersions;
class QKeyEvent;

namespace Ui {
class CameraSettingsDialog;
}

class CameraSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CameraSettingsDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~CameraSettingsDlg() override;

    // The bus name "CameraSettingsModule" and the dialog's receiver.
    void registerMessageReceiver();
    void unregisterMessageReceiver();

    bool isCompact() const { return m_compact; }
    // Table layout only; null in the compact layout.
    ChangeTrackingStandardItemModel *model() const { return m_model; }
    OverviewWdg *overview() const { return m_overview; }
    QVector<CameraWdg *> pages() const { return m_pages; }

public slots:
    // Reads the controller, then runs modally; the result of exec().
    int update_and_exec();

private slots:
    void onSendShowDynReflexSuppr(bool show);
    void keyPressEvent(QKeyEvent *event) override;
    void on_pushButton_showDetails_clicked();
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    // Sends the changes and closes with 1.
    void accept() override;

private:
    bool atLeast(int minor) const;
    void reportError(const char *text);

    void unifyFlashIntensity();
    void unifyStaticReflexSuppression();
    void readSettings();
    void readCompactSettings();
    void readTableSettings();
    void addMissingCameras(int count);
    void setCellFlags();
    bool isConfigLocked();

    bool confirmModulatedFlash();
    void acceptCompact();
    void acceptTable();
    void applyCameraMode(int row);
    void applyDisplayIntensity(int row);
    void applyDisplaySetting(int row);
    void applyMarkerMode(int row);
    void applyMarkerMaxNumber(int row);
    void applyMarkerSizes(int row);
    void applyMarkerMaxSize(int row);
    void applyMarkerMinSize(int row);
    void applySyncGroup(int row);

    QVariant cell(int row, int column) const;
    bool isChanged(int row, int column) const;

    Ui::CameraSettingsDialog *ui;
    IOManager *m_ioManager;
    BackendVersions *m_backendVersions;
    QWidget *m_parentWidget;
    bool m_compact = false;
    QVector<CameraWdg *> m_pages;
    OverviewWdg *m_overview = nullptr;
    ChangeTrackingStandardItemModel *m_model = nullptr;
    bool m_showDynReflexSuppr = false;
    CameraSettingsMessagereceiver *m_receiver = nullptr;
    int m_initialFlashIntensity = 0;
    bool m_initialStaticReflexSuppression = false;
    bool m_initialModulatedFlash = false;
    int m_cameraCount = 0;
    bool m_configLocked = false;
    QIcon m_lockIcon;
};

#endif
