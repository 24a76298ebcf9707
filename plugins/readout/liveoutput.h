#ifndef MILVOR2_LIVEOUTPUT_H
#define MILVOR2_LIVEOUTPUT_H

// Controller queries that the live displays and the Hovrik settings share.
// Every failure is handed to report with its message text; nothing waits
// beyond the connection's own time-outs.

#include <QString>

#include <functional>

class IOManager;

namespace LiveOutput {

using Report = std::function<void(const QString &)>;

// A reply compared as a whole C string ("no" matches only "no").
bool replyIs(const char *reply, const char *text);

// Makes the line kind active on the monitor channel "chmon" when the
// controller offers it and it is not active yet.
void activateOnMonitor(IOManager *io, const char *kind, const Report &report);

// True when every multiuser head target reports calibrated; false after a
// failed query. *count (optional) receives the number of head targets, 0
// when it could not be read.
bool headTargetsCalibrated(IOManager *io, const Report &report, int *count = nullptr);

}

#endif
