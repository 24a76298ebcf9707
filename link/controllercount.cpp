#include "controllercount.h"

#include "iomanager.h"

#include <cstdarg>
#include <cstdio>

int getCount(IOManager *io, int *count, int limit, const char *format, ...)
{
    char query[IOManager::TextSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(query, sizeof query, format, args);
    va_end(args);
    if (!io || length < 0 || length >= int(sizeof query))
        return -1;
    // Read straight into count: a reply still pending (1) is written there
    // later, never into a local of this function.
    const int before = *count;
    const int result = io->getInt(count, "%s", query);
    if (result != 0)
        return result;
    if (!countInRange(*count, limit)) {
        *count = before;
        return CountOutOfRange;
    }
    return 0;
}
