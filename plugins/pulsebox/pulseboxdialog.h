#ifndef MILVOR2_PULSEBOXDIALOG_H
#define MILVOR2_PULSEBOXDIALOG_H

// The sync card dialog: pick one of the controller's named modes or, from
// protocol 1.2 on, "direct settings" with source, internal frequency,
// external divisor and the channel delays. The source is written as soon as
// the operator picks it; everything else at OK. Cancel in direct-settings
// mode writes the source, frequency and divisor of the opening back.
//
// Everything runs in the GUI thread with synchronous commands.

#include "doublespinboxdelegate.h"
#include "pulseboxsettings.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <memory>

namespace Ui {
class PulseboxDialog;
}

struct BackendVersions;
class IOManager;
class QTimer;

class PulseboxDialog : public QDialog
{
    Q_OBJECT

public:
    // Results of applyDirectSettings.
    enum ApplyResult {
        Applied = 0,
        ModeNotSet = 1,
        SourceNotRead = 2,
        SourceNotOffered = 3,
        SourceNotSet = 4,
        FrequencyNotSet = 7,
        DivisorNotSet = 8
    };

    PulseboxDialog(IOManager *commandManager, QWidget *parent, const BackendVersions *backendVersions);
    ~PulseboxDialog() override;

    QTimer *pollTimer() const { return m_pollTimer; }

public slots:
    int update_and_exec();

private slots:
    void on_tableWidget_channels_cellChanged(int row, int column);
    void on_comboBox_modes_currentIndexChanged(const QString &text);
    void on_comboBox_source_currentIndexChanged(int index);
    void on_doubleSpinBox_frequency_valueChanged(double value);
    void on_spinBox_externalDivisor_valueChanged(int value);
    void accept() override;
    void reject() override;
    void poll_input_frequency();

private:
    bool protocolAtLeast(int major, int minor) const;
    void report(const QString &text);
    bool isConfigLocked();
    bool isPulseboxAvailable();
    void setNoPulseboxState(bool on);
    int loadPulseboxes();
    int loadLegacy();
    int readModes(bool directSettings);
    void readSources();
    void readInternalFrequency();
    void readExternalDivisor();
    void readChannels();
    void takeSnapshot();
    bool hasCurrentCard() const;
    QString currentSource() const;
    QString currentCardModel() const;
    void setSource(const QString &source);
    void collectDirectSettings();
    int applyDirectSettings();
    void showApplyError();
    void setMinimumWidths();
    void clearEdited();

    std::unique_ptr<Ui::PulseboxDialog> ui;
    IOManager *m_io;
    const BackendVersions *m_versions;
    QPointer<QWidget> m_mainWindow;
    QTimer *m_pollTimer;
    DoubleSpinboxDelegate delayDelegate;
    bool ready = false;
    bool changed = false;
    bool locked = false;
    // At most the entry of card 0 each.
    QList<PulseboxSettings> editedSettings;
    QList<PulseboxSettings> settingsAtOpen;
    QIcon lockIcon;
};

#endif
