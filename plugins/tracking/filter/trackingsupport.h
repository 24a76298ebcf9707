#ifndef MILVOR2_TRACKINGSUPPORT_H
#define MILVOR2_TRACKINGSUPPORT_H

// Small pieces the filter dialog and the body tables share: version gates,
// the event display, the controller's ways of writing texts and numbers.

#include <QString>

class IOManager;
struct BackendVersions;

namespace tracking {

// Protocol at least major.minor, any patch (a gate of {major, minor, -1}).
bool protocolAtLeast(const BackendVersions *versions, int major, int minor);

// Sends text to the event display: target "standard", sender "Milvor2",
// type 1, as Latin-1.
void postEvent(IOManager *io, const QString &text);

// A controller text as Latin-1, with every double quote removed.
QString withoutDoubleQuotes(const char *text);

// Body number for commands and event texts: two digits, zero-filled ("03").
QString twoDigits(int number);

// A custom preset leaves strength, prediction and mode to the operator.
bool isCustomPreset(const QString &presetId);
bool isHybridPreset(const QString &presetId);

// Seconds from the controller as whole milliseconds, cut toward zero
// (0.0335 s is 33 ms, -0.0335 s is -33 ms).
int secondsToMilliseconds(double seconds);

}

#endif
