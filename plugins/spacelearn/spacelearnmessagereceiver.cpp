/*
 * Receives bus texts for the room calibration and re-emits two kinds of them as Qt signals; every
 * other text is ignored. A text is recognised by its prefix, and the signal carries what follows
 * its first blank.
 */
#include "spacelearnmessagereceiver.h"

#include <cstring>

namespace {

bool startsWith(const char *text, const char *prefix)
{
    // Compares only as many characters as the prefix has, so "FlatviewTabChangedX" matches as
    // well.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

QString afterFirstBlank(const char *text)
{
    const char *blank = std::strchr(text, ' ');
    // Drops the blank itself, so "FlatviewMostActive 3 5" gives "3 5". A text with no blank gives
    // an empty string.
    return blank ? QString::fromLatin1(blank + 1) : QString();
}

}

SpacelearnMessageReceiver::SpacelearnMessageReceiver(QObject *parent) : QObject(parent) {}

int SpacelearnMessageReceiver::receiveMessage(int type, const char *sender, const char *text)
{
    // A null text emits nothing.
    if (!text)
        return 0;
    if (startsWith(text, "FlatviewTabChanged"))
        emit CameraTabChanges(afterFirstBlank(text));
    else if (startsWith(text, "FlatviewMostActive"))
        emit MostActiveChanges(afterFirstBlank(text));
    return 0;
}

#include "moc_spacelearnmessagereceiver.cpp"
