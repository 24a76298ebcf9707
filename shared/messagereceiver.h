#ifndef MILVOR2_MESSAGERECEIVER_H
#define MILVOR2_MESSAGERECEIVER_H

// A receiver of bus messages (see IOManager::sendMessage). Called in the
// sender's thread; sender and text are valid only during the call.
class MessageReceiver
{
public:
    virtual ~MessageReceiver() {}
    virtual int receiveMessage(int type, const char *sender, const char *text) = 0;
};

#endif
