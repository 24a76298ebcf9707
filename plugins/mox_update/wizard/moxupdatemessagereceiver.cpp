/*
 * Turns bus text messages into the wizard's signals: two fixed texts switch the start-up check,
 * any other text is passed on as a version, and every message returns 0.
 */
#include "moxupdatemessagereceiver.h"

int MoxUpdateMessageReceiver::receiveMessage(int, const char *, const char *text)
{
    const QString message = QString::fromLatin1(text);
    if (message == QLatin1String("CheckForOldFrontendOrBackend"))
        emit sendCheckForOldFrontendOrBackend(true);
    else if (message == QLatin1String("NotCheckForOldFrontendOrBackend"))
        emit sendCheckForOldFrontendOrBackend(false);
    else
        emit sendModuleParentVersion(message);
    return 0;
}

#include "moc_moxupdatemessagereceiver.cpp"
