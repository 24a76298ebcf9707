/*
 * Filters bus messages for the open command and passes on the sender and the text after the first
 * blank in the whole message as a signal. The match is on the prefix only.
 */
#include "bodyadjustmentmessagereceiver.h"

#include <cstring>

BodyAdjustmentMessageReceiver::BodyAdjustmentMessageReceiver(QObject *parent) : QObject(parent) {}

int BodyAdjustmentMessageReceiver::receiveMessage(int, const char *sender, const char *text)
{
    static const char kOpen[] = "OpenBodyAdjustmentDialog";
    if (!text || std::strncmp(text, kOpen, sizeof kOpen - 1) != 0)
        return 0;
    const char *blank = std::strchr(text, ' ');
    emit OpenBodyAdjustmentDialog(QString::fromLatin1(sender ? sender : ""),
                                  blank ? QString::fromLatin1(blank + 1) : QString());
    return 0;
}

#include "moc_bodyadjustmentmessagereceiver.cpp"
