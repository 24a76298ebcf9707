/*
 * Turns a bus message whose text is exactly "reopen" into the dialogReopen signal; every message,
 * matching or not, returns 0.
 */
#include "inertialmessagereceiver.h"

#include "busnames.h"

#include <cstring>

IneritalMessageReceiver::IneritalMessageReceiver(QObject *parent, IOManager *)
    : QObject(parent)
{
}

int IneritalMessageReceiver::receiveMessage(int, const char *, const char *text)
{
    if (text && std::strcmp(text, BusText::Reopen) == 0)
        emit dialogReopen();
    return 0;
}

#include "moc_inertialmessagereceiver.cpp"
