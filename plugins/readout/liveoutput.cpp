/*
 * Runs short controller query chains shared by the live displays. Each step asks for a text reply.
 * On a failed query it hands a translated message to the caller's report callback and stops.
 * activateOnMonitor checks availability, then activity, and only then switches the kind on;
 * headTargetsCalibrated counts the head targets and then checks each one.
 */
#include "liveoutput.h"

#include "controllercount.h"
#include "iomanager.h"

#include <QCoreApplication>

#include <cstring>

namespace LiveOutput {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("LiveOutput", source);
}

}

bool replyIs(const char *reply, const char *text)
{
    return std::strcmp(reply, text) == 0;
}

void activateOnMonitor(IOManager *io, const char *kind, const Report &report)
{
    const QString name = QLatin1String(kind);
    char value[IOManager::TextSize];
    if (io->getString(value, "output available %s", kind) != 0) {
        report(text("Error: Unable to get info output %1 available").arg(name));
        return;
    }
    if (replyIs(value, "no")) {
        report(text("Error: Output format %1 is not available and cannot be activated").arg(name));
        return;
    }
    if (io->getString(value, "output active chmon %s", kind) != 0) {
        report(text("Error: Unable to get info output %1 active").arg(name));
        return;
    }
    // Only a 'no' reply triggers the switch; any other reply counts as already active.
    if (replyIs(value, "no") && io->setParameter("output active chmon %s yes", kind) != 0)
        report(text("Error: Unable to activate output %1").arg(name));
}

bool headTargetsCalibrated(IOManager *io, const Report &report, int *count)
{
    // Zeroed first so that a failed count leaves 0 behind.
    if (count)
        *count = 0;
    int targets = 0;
    if (getCount(io, &targets, CountLimit::Numbered, "body number_of_bodies multiuserhovrik_head") != 0) {
        report(text("Error: Unable to get number of multiuser head targets"));
        return false;
    }
    if (count)
        *count = targets;
    char value[IOManager::TextSize];
    for (int t = 1; t <= targets; ++t) {
        // Targets are numbered from 1 and written with two digits: target 3 asks for b03.
        if (io->getString(value, "body calibrated multiuserhovrik_head b%2.2d", t) != 0) {
            report(text("Error: Unable to get info multiuser head target is calibrated"));
            return false;
        }
        // The first target that does not answer 'yes' ends the check without a report; with zero
        // targets the loop is empty and the result is true.
        if (!replyIs(value, "yes"))
            return false;
    }
    return true;
}

}
