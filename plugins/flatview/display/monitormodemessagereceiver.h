#ifndef MILVOR2_MONITORMODEMESSAGERECEIVER_H
#define MILVOR2_MONITORMODEMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>

// The monitor's receiver on "GlobalEvent": turns the system-wide notices
// into signals for the monitor master. Called by the bus in the sender's
// thread, which for these notices is the GUI thread.
class MonitorModeMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT

public:
    explicit MonitorModeMessageReceiver(QObject *parent) : QObject(parent) {}

    // "ActiveConfigurationChanged..." or "New Hardware..." (case-sensitive
    // prefixes): configurationChanged; then, whatever the text, type 1:
    // doResetCamData, type 2: doUpdateMonitor.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void configurationChanged();
    void doResetCamData();
    void doUpdateMonitor();
};

#endif
