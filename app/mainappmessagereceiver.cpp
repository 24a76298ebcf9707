/*
 * Maps each bus message, by its sender and text, to at most one signal of MainAppMessageReceiver.
 * The first matching branch wins, unmatched messages are dropped, and the result is 0 in every
 * case. Any message from the monitor mode master sender sets display-only mode, with the controls
 * enabled unless the type is BusType::DisplayLocked.
 */
#include "mainappmessagereceiver.h"

#include "busnames.h"

#include <cstring>

MainAppMessageReceiver::MainAppMessageReceiver(QObject *parent, IOManager *) : QObject(parent) {}

int MainAppMessageReceiver::receiveMessage(int type, const char *sender, const char *text)
{
    const auto is = [sender](const char *name) { return strcmp(sender, name) == 0; };
    // startsWith compares only as many characters as the prefix has, so any text that begins with
    // it matches, and the whole text is passed on in the signal.
    const auto startsWith = [text](const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; };

    if ((is(BusSender::ControllerSettingsModule) || is(BusSender::ConfigurationModule))
        && strcmp(text, BusText::ActiveConfigurationChanged) == 0)
        emit receiveConfigurationChanged(QString::fromLatin1(text));
    else if (is(BusSender::UpdateWizard) && strcmp(text, BusText::AppReadyToShutdown) == 0)
        emit receiveAppReadyToShutdown();
    else if (is(BusSender::FlatviewModule) && startsWith("FlatviewTabChanged"))
        emit receiveFlatviewTabChanged(QString::fromLatin1(text));
    else if (is(BusSender::FlatviewModule) && startsWith("FlatviewMostActive"))
        emit receiveFlatviewMostActiveChanged(QString::fromLatin1(text));
    else if (is(BusSender::MonitorModeMaster))
        emit receiveSetOnlyDisplay(type != BusType::DisplayLocked);
    return 0;
}

#include "moc_mainappmessagereceiver.cpp"
