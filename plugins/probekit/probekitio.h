#ifndef MILVOR2_PROBEKITIO_H
#define MILVOR2_PROBEKITIO_H

// The vidavododiv odav plugins' two small uses of the connection beyond its
// own operations.

#include "probekittexts.h"

#include <QString>

class IOManager;

namespace Probekit {

// An event text for the event display (sender "Milvor2", type 1).
void sendEvent(IOManager *io, const QString &text);

// getInt of parameter; a value below 0 or above limit is a failed read
// (222), the value then left unwritten like on any failure.
int readBoundedInt(IOManager *io, const char *parameter, int limit, int *value);

}

#endif
