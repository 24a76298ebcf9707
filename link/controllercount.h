#ifndef MILVOR2_CONTROLLERCOUNT_H
#define MILVOR2_CONTROLLERCOUNT_H

// Counts the controller reports are outside input: one reply must never size
// a container or drive a loop of commands beyond what the wire can address.
// A count below 0 or above the limit of its kind is a failed read.

#include <climits>
#include <cstdint>

class IOManager;

namespace CountLimit {
// The wire numbers cameras ("c%02d"), bodies ("b%02d"), list entries and
// types ("t%02d"), devices ("d%02d") and markers ("m%02d") with two digits:
// no more than 99 of a kind can ever be addressed.
constexpr int Numbered = 99;
constexpr int Cameras = Numbered;
// Configurations are listed as "config config t%02d".
constexpr int Configurations = Numbered;
// Skip and scanned areas are addressed per camera as "t%02d".
constexpr int Areas = Numbered;
// Body markers are addressed as "m%02d".
constexpr int Markers = Numbered;
// A hand geometry's marker list has room for 30 markers (like the body
// calibration record): a geometry claiming more is refused, never cut.
constexpr int HandMarkers = 30;
// Kinds numbered without a fixed width ("h%d" hardware items), import items
// (a package of many configurations numbers them on past "i99") and
// calibration steps: lists an operator reads in a dialog or a report. A
// thousand is far above any real system and still cheap to fill.
constexpr int Ids = 1000;
} // namespace CountLimit

// True when value is a count of a kind with the given limit. Takes 64 bits so
// that sums of counts are checked before they can overflow.
constexpr bool countInRange(int64_t value, int limit)
{
    return value >= 0 && value <= limit;
}

// A count outside its kind's range fails like a value that does not convert.
enum { CountOutOfRange = -34 };

// A value from the controller converted to int, truncated like int(value)
// but saturated at the ends of int (not a number gives 0): the plain
// conversion of a value out of range is undefined.
inline int saturatedInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return int(value);
}

// A duration from the controller in ticks of 1/perSecond s, as a progress
// bar counts it in an int: false for a duration that is not a number,
// negative, or too long to count (a bar that never fills).
inline bool durationTicks(double seconds, int perSecond, int *ticks)
{
    if (!(seconds >= 0))
        return false;
    const int t = saturatedInt(seconds * perSecond);
    if (t == INT_MAX)
        return false;
    *ticks = t;
    return true;
}

// Reads a count like IOManager::getInt: 0 on success, the getInt result when
// the query failed, CountOutOfRange when the value is below 0 or above limit
// (count then keeps what it held). For synchronous reads: a pending asynchronous reply
// (1) cannot be checked here; it is passed on and the caller checks the value
// with countInRange once it has arrived.
int getCount(IOManager *io, int *count, int limit, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

#endif
