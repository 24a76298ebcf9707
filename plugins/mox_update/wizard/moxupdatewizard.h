#ifndef MILVOR2_MOXUPDATEWIZARD_H
#define MILVOR2_MOXUPDATEWIZARD_H

// "Update Assistant": intro page (0), update page (1), finish page (2).
// Owns the preferences file (whether the what's new dialog opens at the
// next start), checks the controller's hardware against the constraints
// file before an update, asks for confirmation and stops a running
// measurement first. Registers "UpdateModule" on the bus while it lives
// (until unregisterFromBus).

#include <QString>
#include <QStringList>
#include <QWizard>

struct BackendVersions;
class FinishPage;
class IntroPage;
class IOManager;
class MoxUpdateMessageReceiver;
class NewFeatureDialog;
class UpdatePage;

class MoxUpdateWizard : public QWizard
{
    Q_OBJECT

public:
    MoxUpdateWizard(IOManager *io, QWidget *parent, BackendVersions *versions, const QString &moduleVersion,
                    NewFeatureDialog *newFeatureDialog);
    ~MoxUpdateWizard() override;

    void unregisterFromBus();
    void readPreferences();
    void writePreferences();
    int selectedRowCount() const;
    void readConstraints();
    bool isHardwareCompatible();
    void writeHardwareInfo(const QStringList &incompatible);

    QString preferencesFile() const { return configDir + QStringLiteral("/moxupdate-preferences.xml"); }
    QString hardwareInfoPath() const { return hardwareInfoFile; }
    QStringList constraintEntries() const { return constraints; }
    bool showsWhatsNewAtStart() const { return showWhatsNewAtStart; }
    bool checksAtStart() const { return checkForOldFrontendOrBackend; }

    IntroPage *introPage;
    UpdatePage *updatePage;
    FinishPage *finishPage;

public slots:
    int update_and_exec();
    void onCloseWizard();
    void onCloseApplication();
    void onNextOrBackClicked(int id);
    // Start-up: opens the assistant at the intro page, as soon as no other
    // modal box is open.
    void onTimer();
    void on_timer_show_new_feature();
    void onSendCheckForOldFrontendOrBackend(bool check);
    void onSendShowFeature();
    void onDisplayMsgNoValidIp();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void report(const QString &text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    MoxUpdateMessageReceiver *messageReceiver;
    bool showWhatsNewAtStart = false;
    // A refused preferences file could not be kept aside: writing would
    // replace it.
    bool keepPreferencesFile = false;
    bool checkForOldFrontendOrBackend = true;
    bool finishShown = false;
    bool registered = false;
    QString configDir;
    NewFeatureDialog *newFeatureDialog;
    QString constraintsFile;
    QStringList constraints;
    QString hardwareInfoFile;
};

#endif
