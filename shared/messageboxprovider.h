#ifndef MILVOR2_MESSAGEBOXPROVIDER_H
#define MILVOR2_MESSAGEBOXPROVIDER_H

#include <QString>

// Shows message boxes on behalf of code that must not open them itself.
// The box is shown later by the GUI thread's event loop, never inside the
// call, whatever thread calls.
class MessageBoxProvider
{
public:
    virtual ~MessageBoxProvider() {}
    virtual void openMessageBox(int severity, QString title, QString text) = 0;
    // True while a box asked for here has not been closed yet (one asked for
    // and not yet shown counts as open). The connection then reports its
    // next error replies in the event display instead of piling up boxes.
    // A provider that does not say so never holds boxes back.
    virtual bool isMessageBoxOpen() const { return false; }
};

#endif
