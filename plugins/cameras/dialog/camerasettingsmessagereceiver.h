#ifndef MILVOR2_CAMERASETTINGSMESSAGERECEIVER_H
#define MILVOR2_CAMERASETTINGSMESSAGERECEIVER_H

// The camera settings dialog's receiver on the bus name
// "CameraSettingsModule": the main program's start-up message
// "ShowDynReflexSuppr" or "HideDynReflexSuppr" becomes a signal.

#include "messagereceiver.h"

#include <QObject>

class IOManager;

class CameraSettingsMessagereceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    // Keeps neither beyond the QObject parent.
    CameraSettingsMessagereceiver(QObject *parent, IOManager *ioManager);

    // true for exactly "ShowDynReflexSuppr", false for any other text; type
    // and sender are not looked at.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void sendShowDynReflexSuppr(bool show);
};

#endif
