#ifndef MILVOR2_MOXUPDATEMESSAGERECEIVER_H
#define MILVOR2_MOXUPDATEMESSAGERECEIVER_H

#include "messagereceiver.h"

#include <QObject>
#include <QString>

// The update wizard's receiver under "UpdateModule": the main program's
// start-up texts become signals, delivered before sendMessage returns.
// "CheckForOldFrontendOrBackend" / "NotCheckForOldFrontendOrBackend" set the
// wizard's start-up check; any other text is the front end's version.
class MoxUpdateMessageReceiver : public QObject, public MessageReceiver
{
    Q_OBJECT

public:
    explicit MoxUpdateMessageReceiver(QObject *parent = nullptr) : QObject(parent) {}
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void sendCheckForOldFrontendOrBackend(bool check);
    void sendModuleParentVersion(QString version);
};

#endif
