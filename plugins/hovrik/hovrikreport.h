#ifndef MILVOR2_HOVRIKREPORT_H
#define MILVOR2_HOVRIKREPORT_H

// Every failure of the hovrik plugin goes to the event display ("standard",
// sender "Milvor2", type 1).

#include <QString>

class IOManager;

void hovrikReport(IOManager *io, const QString &text);

#endif
