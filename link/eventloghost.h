#ifndef MILVOR2_EVENTLOGHOST_H
#define MILVOR2_EVENTLOGHOST_H

#include <QString>

// The controller's host name as it stands in the names of the daily event
// logs ("events-<date>_<host>.log"): only [A-Za-z0-9._-] remain, so a host
// text can neither leave the log folder nor widen a file name pattern. The
// event display writes the logs under this name and the system information
// export looks for them under it.
QString eventLogHostText(const QString &host);

#endif
