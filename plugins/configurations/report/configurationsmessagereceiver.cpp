/*
 * Turns bus messages for the configurations plugin into Qt signals, one for the main program's
 * version line and one for the last front-end update date, both decoded as Latin-1. Messages from
 * other senders have no effect.
 */
#include "configurationsmessagereceiver.h"

#include "busnames.h"

#include <cstring>

ConfigurationsMessagereceiver::ConfigurationsMessagereceiver(QObject *parent, IOManager *)
    : QObject(parent)
{
}

int ConfigurationsMessagereceiver::receiveMessage(int, const char *sender, const char *text)
{
    if (std::strcmp(sender, BusSender::Milvor2) == 0)
        emit sendModuleParentVersion(QString::fromLatin1(text));
    else if (std::strcmp(sender, BusSender::LastFrontendUpdate) == 0)
        emit receiveLastFeUpdateDate(QString::fromLatin1(text));
    return 0;
}

#include "moc_configurationsmessagereceiver.cpp"
