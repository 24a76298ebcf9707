#ifndef MILVOR2_PULSEBOXSETTINGS_H
#define MILVOR2_PULSEBOXSETTINGS_H

// One set of sync settings of a card, as the dialog collects them from its
// controls (to apply or to restore) or remembers them from an opening.

#include <QList>
#include <QString>

struct PulseboxChannel
{
    double delay = 0.0;           // milliseconds, as the controller takes it
    bool activeDuringIdle = false;
};

struct PulseboxSettings
{
    int card = 0;                 // 0 for the first card; commands say card + 1
    QString mode;                 // a mode key or "direct settings"
    QString source;               // "internal", "video", "ttl", "ttlinv", "ttlboth"
    double frequency = 60.0;      // Hz, internal source
    int divisor = 1;              // external sources
    QList<PulseboxChannel> channels;
};

#endif
