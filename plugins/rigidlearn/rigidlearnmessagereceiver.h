#ifndef MILVOR2_RIGIDLEARNMESSAGERECEIVER_H
#define MILVOR2_RIGIDLEARNMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

// The body calibration's receiver on the message bus ("RigidlearnModule").
// Another module asks for the dialog with "OpenRigidlearnDialog <type> bNN";
// the request leaves as a signal in the sender's thread, so connect it
// queued. Neither the message type nor the sender is checked.
class RigidlearnMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit RigidlearnMessageReceiver(QObject *parent = nullptr) : QObject(parent) {}

    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    // src the sender's name, target the text after the first blank.
    void OpenRigidlearnDialog(QString src, QString target);
};

#endif
