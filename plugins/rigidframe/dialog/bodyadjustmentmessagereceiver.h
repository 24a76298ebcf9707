#ifndef MILVOR2_BODYADJUSTMENTMESSAGERECEIVER_H
#define MILVOR2_BODYADJUSTMENTMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

// The body adjustment's receiver on the bus ("BodyAdjustmentModule"): turns
// "OpenBodyAdjustmentDialog <request>" into a signal with the sender and the
// text after the first blank (empty without one). Emitted in the sender's
// thread; the dialog connects it queued.
class BodyAdjustmentMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit BodyAdjustmentMessageReceiver(QObject *parent = nullptr);
    // Type is not looked at; always 0.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void OpenBodyAdjustmentDialog(QString sender, QString request);
};

#endif
