/*
 * Turns every bus message into sendShowDynReflexSuppr, true only for the exact Latin-1 text
 * "ShowDynReflexSuppr", and always returns 0.
 */
#include "camerasettingsmessagereceiver.h"

#include <QString>

CameraSettingsMessagereceiver::CameraSettingsMessagereceiver(QObject *parent, IOManager *)
    : QObject(parent)
{
}

int CameraSettingsMessagereceiver::receiveMessage(int, const char *, const char *text)
{
    emit sendShowDynReflexSuppr(QString::fromLatin1(text) == QLatin1String("ShowDynReflexSuppr"));
    return 0;
}

#include "moc_camerasettingsmessagereceiver.cpp"
