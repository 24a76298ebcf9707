#ifndef MILVOR2_CALIBRATIONREPLIES_H
#define MILVOR2_CALIBRATIONREPLIES_H

// The controller's answers about a calibration run, as the progress dialog
// reads them.

#include <QString>

namespace CalibrationReplies {

// Value of "cal step_pause <type> sNN" ("yes 7.9"): the pause in whole
// seconds when the value begins with "yes", else 0; at most an hour.
int stepPauseSeconds(const char *value);

// Whole reply line of "milvor2 get cal step_pause <type> sNN": false unless
// its seventh word is "yes"; seconds gets the eighth word in whole seconds
// (at most an hour), 0 (or nothing readable or negative) meaning 5.
bool stepPauseFromReplyLine(const char *line, int *seconds);

// Reply of "milvor2 get status err": the text between its first two double
// quotes; the rest of the reply when the closing quote is missing; empty
// without quotes.
QString quotedErrorText(const char *reply);

// Step progress "%d %lf": step number and progress of that step; both 0 when
// the value does not read.
void parseStepProgress(const char *value, int *step, double *progress);

}

#endif
