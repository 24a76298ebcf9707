#include "mainappmessagereceiver.h"

#include <cstring>

MainAppMessageReceiver::MainAppMessageReceiver(QObject *parent, IOManager *) : QObject(parent) {}

int MainAppMessageReceiver::receiveMessage(int type, const char *sender, const char *text)
{
    const auto is = [sender](const char *name) { return strcmp(sender, name) == 0; };
    const auto startsWith = [text](const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; };

    if ((is("ControllerSettingsModule") || is("ConfigurationModule")) && strcmp(text, "ActiveConfigurationChanged") == 0)
        emit receiveConfigurationChanged(QString::fromLatin1(text));
    else if (is("MoxUpateModule") && strcmp(text, "AppReadyToShutdown") == 0)
        emit receiveAppReadyToShutdown();
    else if (is("FlatviewModule") && startsWith("FlatviewTabChanged"))
        emit receiveFlatviewTabChanged(QString::fromLatin1(text));
    else if (is("FlatviewModule") && startsWith("FlatviewMostActive"))
        emit receiveFlatviewMostActiveChanged(QString::fromLatin1(text));
    else if (is("Milvor2MonitorModeMaster"))
        emit receiveSetOnlyDisplay(type != 0);
    return 0;
}
