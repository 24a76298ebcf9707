#ifndef MILVOR2_STARTREFLEXSCANWIDGET_H
#define MILVOR2_STARTREFLEXSCANWIDGET_H

#include <QDialog>

struct BackendVersions;
class IOManager;
class QAction;

// Owner of the menu action that starts the static reflex scan. The action
// is enabled only while a scan is possible (configuration not locked, a
// camera with static reflex suppression switched on) and says why not in
// its status tip; it is evaluated again on every changed() of the action,
// which the plugin host causes each time its menu is about to show. The
// dialog itself is never shown.
class StartReflexScanWidget : public QDialog
{
    Q_OBJECT

public:
    StartReflexScanWidget(IOManager *ioManager, BackendVersions *backendVersions, QWidget *parent = nullptr);
    ~StartReflexScanWidget() override;

    QAction *startReflexScanAction() const { return m_action; }

signals:
    void sigStartReflexScan();

public slots:
    int update_and_exec();

private slots:
    void updateMenuAction();

private:
    bool isConfigurationLocked();
    bool answersYes(const char *format, int camera);

    IOManager *m_io;
    BackendVersions *m_versions;
    QAction *m_action;
};

#endif
