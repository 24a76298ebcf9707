#ifndef MILVOR2_CONFIGURATIONSMESSAGERECEIVER_H
#define MILVOR2_CONFIGURATIONSMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

class IOManager;

// The configurations plugin's ear on the bus ("ConfigurationsModule"): the
// main program's version line (sender "Milvor2") and the date of the last
// front-end update (sender "LAST_FRONTEND_UPDATE") become signals; other
// senders are ignored. Called in the sender's thread; the signals reach
// their slots directly.
class ConfigurationsMessagereceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    // The connection is not kept.
    ConfigurationsMessagereceiver(QObject *parent, IOManager *ioManager);

    // Always 0; the type is not looked at.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void sendModuleParentVersion(QString text);
    void receiveLastFeUpdateDate(QString text);
};

#endif
