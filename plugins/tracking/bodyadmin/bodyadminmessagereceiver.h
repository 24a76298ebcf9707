#ifndef MILVOR2_BODYADMINMESSAGERECEIVER_H
#define MILVOR2_BODYADMINMESSAGERECEIVER_H

// The body administration dialog's ear on the message bus, registered under
// "GlobalEvent" and "BodyAdministrationModule". It turns the messages into
// signals; the dialog decides what they do.

#include "messagereceiver.h"

#include <QObject>

class BodyAdminMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit BodyAdminMessageReceiver(QObject *parent) : QObject(parent) {}

    // "reopen"; a text beginning "bodycalibration available" or
    // "bodyadjustment available"; "ActiveConfigurationChanged" from
    // "ConfigurationModule" only. Anything else is ignored. Always 0.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void RigidlearnAvailable();
    void BodyAdjustmentAvailable();
    void dialogReopen();
    void activeConfigurationChanged();
};

#endif
