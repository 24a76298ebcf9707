/*
 * Turns each bus message that begins with "OpenRigidlearnDialog" into the OpenRigidlearnDialog
 * signal, and returns 0 for every message, whether it matched or not.
 */
#include "rigidlearnmessagereceiver.h"

int RigidlearnMessageReceiver::receiveMessage(int, const char *sender, const char *text)
{
    const QString message = QString::fromLatin1(text);
    if (!message.startsWith(QLatin1String("OpenRigidlearnDialog")))
        return 0;
    const int blank = message.indexOf(QLatin1Char(' '));
    emit OpenRigidlearnDialog(QString::fromLatin1(sender), blank < 0 ? QString() : message.mid(blank + 1));
    return 0;
}

#include "moc_rigidlearnmessagereceiver.cpp"
