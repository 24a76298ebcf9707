#ifndef MILVOR2_MONITORLINE_H
#define MILVOR2_MONITORLINE_H

// The controller's "2dmon" data line: one camera's markers of one frame.
//
//   2dmon <counter> [camera aspect intensity count] [id x y size rating] ...
//
// The counter and every integer may be decimal, "0x" hexadecimal or
// leading-"0" octal. The counter must be there but is not used.

struct CameraFrame;

// A line and its NUL must fit this many bytes; longer lines are dropped.
enum { MonitorLineBufferSize = 20480 };

// Parses line into frame: 0 for a complete line, -1 otherwise. line must be
// writable (it is restored before returning). On -1 the frame may hold parts
// of the line; a caller stores only frames that parsed.
//
// Bounds: an aspect ratio that is not finite or not above 0 leaves the
// frame's previous one (it divides in every layout); a negative count is
// stored as 0; a count above CameraFrame::MaxMarkers keeps the first
// MaxMarkers markers and ignores the rest of the line.
// No allocation: safe in the data thread.
int parseMonitorLine(char *line, CameraFrame *frame);

#endif
