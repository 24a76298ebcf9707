#ifndef MILVOR2_SPACELEARNMESSAGERECEIVER_H
#define MILVOR2_SPACELEARNMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

// The room calibration's receiver on the bus ("SpacelearnModule"): turns the
// 2D monitor's texts, which the main window forwards, into signals carrying
// the text after the first blank. Emitted in the sender's thread.
class SpacelearnMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit SpacelearnMessageReceiver(QObject *parent = nullptr);
    // Type and sender are not looked at; always 0.
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void CameraTabChanges(QString);  // "FlatviewTabChanged <views per tab> <cameras>"
    void MostActiveChanges(QString); // "FlatviewMostActive <cameras>"
};

#endif
