#ifndef MILVOR2_INERTIALMESSAGERECEIVER_H
#define MILVOR2_INERTIALMESSAGERECEIVER_H

// The settings dialog's receiver on the bus name "InertialModule": another
// plugin whose dialog this one opened sends "reopen" when that dialog closes.
// receiveMessage runs in the sender's thread; the signal reaches the dialog
// queued.

#include "messagereceiver.h"

#include <QObject>

class IOManager;

class IneritalMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    IneritalMessageReceiver(QObject *parent, IOManager *ioManager);

    // Only the exact text "reopen" counts; type and sender are not looked at.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void dialogReopen();
};

#endif
