#ifndef MILVOR2_REQUESTER_H
#define MILVOR2_REQUESTER_H

// A consumer of data lines and measurement notifications.
// receiveData runs in the connection's data thread under the subscription
// lock: copy what is needed and hand it to the GUI thread; never wait for
// the GUI thread here.
class Requester
{
public:
    virtual ~Requester() {}
    virtual int receiveData(const char *lineKind, const char *line) = 0;
    virtual void measurementStarted() = 0;
    virtual void measurementStopped() = 0;
};

#endif
