#ifndef MILVOR2_AIRLINKREPLIES_H
#define MILVOR2_AIRLINKREPLIES_H

// What the radio information dialog makes of the controller's "oxawpan"
// replies, without a window.

#include <QList>
#include <QString>

namespace Airlink {

// "oxawpan radio": "<channel> <PAN ID>", the PAN ID shown without "0x" (in
// any case, wherever it stands).
struct RadioInfo
{
    QString channel;
    QString panId;
};
RadioInfo parseRadio(const QString &reply);

// "oxawpan device dNN" / "oxawpan transceiver dNN": vendor, model and serial,
// words 0 to 2 split at single blanks.
struct RadioUnit
{
    QString vendor;
    QString model;
    QString serial;
};
RadioUnit parseUnit(const QString &reply);

// The serial as the tables show it: five characters, zero-filled on the
// left, a longer serial cut to its first five.
QString serialText(const QString &serial);

// A version the unit does not know ("v0.0.0" in any case, or "0.0.0") shows
// as an empty cell.
QString versionText(const QString &version);

// The radio channels the operator can pick, after "auto".
QList<int> radioChannels();

// Width of a column that takes fraction of the table's width.
int columnWidth(int tableWidth, double fraction);

}

#endif
