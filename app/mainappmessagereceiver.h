/*
 * Declares a QObject that is also a MessageReceiver, so the bus can hand it raw C strings while
 * the parsed results leave as Qt signals for whoever connects to them.
 */
#ifndef MILVOR2_MAINAPPMESSAGERECEIVER_H
#define MILVOR2_MAINAPPMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

class IOManager;

// Turns the bus messages addressed to the main window ("GlobalEvent",
// "Main_Window") into signals.
class MainAppMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    MainAppMessageReceiver(QObject *parent, IOManager *io);
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void receiveConfigurationChanged(QString text);
    void receiveAppReadyToShutdown();
    void receiveFlatviewTabChanged(QString text);
    void receiveFlatviewMostActiveChanged(QString text);
    // True unless the message type was BusType::DisplayLocked.
    void receiveSetOnlyDisplay(bool enabled);
};

#endif
