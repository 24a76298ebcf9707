/*
 * Turns bus texts into signals: an exact reopen text, two availability prefixes, and a
 * configuration change taken only from the configuration module; the checks run in that order and
 * the first match wins.
 */
#include "bodyadminmessagereceiver.h"

#include "busnames.h"

#include <QByteArray>

int BodyAdminMessageReceiver::receiveMessage(int, const char *sender, const char *text)
{
    // A null text becomes empty, so it matches neither prefix.
    const QByteArray message(text ? text : "");
    if (message == BusText::Reopen)
        emit dialogReopen();
    else if (message.startsWith("bodycalibration available"))
        emit RigidlearnAvailable();
    else if (message.startsWith("bodyadjustment available"))
        emit BodyAdjustmentAvailable();
    else if (qstrcmp(sender, BusSender::ConfigurationModule) == 0 && message == BusText::ActiveConfigurationChanged)
        emit activeConfigurationChanged();
    return 0;
}

#include "moc_bodyadminmessagereceiver.cpp"
