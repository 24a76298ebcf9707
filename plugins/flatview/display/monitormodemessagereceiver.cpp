/*
 * Maps each bus notice to monitor signals; the text prefix and the type are checked independently,
 * so one notice can emit two signals.
 */
#include "monitormodemessagereceiver.h"

#include "busnames.h"

#include <cstring>

int MonitorModeMessageReceiver::receiveMessage(int type, const char *, const char *text)
{
    // Compares only the prefix's length, so any longer text that starts with it matches.
    const auto startsWith = [text](const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; };
    if (startsWith(BusText::ActiveConfigurationChanged) || startsWith(BusText::NewHardware))
        emit configurationChanged();
    if (type == BusType::Ordinary)
        emit doResetCamData();
    else if (type == BusType::HardwareChanged)
        emit doUpdateMonitor();
    return 0;
}

#include "moc_monitormodemessagereceiver.cpp"
