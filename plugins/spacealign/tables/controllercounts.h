#ifndef MILVOR2_CONTROLLERCOUNTS_H
#define MILVOR2_CONTROLLERCOUNTS_H

// A count the controller reports, bounded before it sizes anything or drives
// a loop: the wire numbers objects "c%02d" / "b%02d", so 99 at most.

class IOManager;

enum { MaxWireCount = 99 };

// getInt of the parameter; 0 and *count set when it succeeded and the value
// lies in 0 … limit; otherwise non-zero and *count untouched.
int readBoundedCount(IOManager *io, int *count, const char *parameter, int limit = MaxWireCount);

#endif
