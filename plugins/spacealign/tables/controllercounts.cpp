/*
 * Reads a count via IOManager::getInt, passing its error on and answering 222 when the value
 * leaves 0 … limit.
 */
#include "controllercounts.h"

#include "iomanager.h"

int readBoundedCount(IOManager *io, int *count, const char *parameter, int limit)
{
    int value = 0;
    if (!io)
        return -1;
    const int result = io->getInt(&value, "%s", parameter);
    if (result != 0)
        return result;
    if (value < 0 || value > limit)
        return 222;
    *count = value;
    return 0;
}
