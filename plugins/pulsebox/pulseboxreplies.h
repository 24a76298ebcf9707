#ifndef MILVOR2_PULSEBOXREPLIES_H
#define MILVOR2_PULSEBOXREPLIES_H

// What the pulsebox dialog makes of the controller's replies and what it
// writes into commands and cells, without a window.
//
// Units: the controller takes delays in milliseconds, the channel table
// shows them in microseconds.

#include <QByteArray>
#include <QString>

namespace Pulsebox {

// Whether a whole reply line (sendCommand) carries a value: "milvor2 set ..."
// and not an error reply, whose text must not pass for a value.
bool isValueReply(const char *reply);

// The text that stands between the first two double quotes of a reply; from
// the first quote to the end when there is no second one, empty without any.
QString quotedText(const QString &reply);

// Word index (from 0) of the reply, words separated by runs of blanks; empty
// when the reply has fewer words.
QString word(const QString &reply, int index);

// The reply with every double quote removed.
QString withoutQuotes(const QString &text);

// The old single-card form, "milvor2 set pulsebox pulsebox "<model>" <serial>":
// the model between the first two quotes, the serial the first word after
// the closing quote.
struct LegacyCard
{
    QString model;
    QString serial;
};
LegacyCard parseLegacyCard(const QString &reply);

// The serial cell of the card list: the serial text when its leading decimal
// number is not zero, else "-". number receives that leading number (0 when
// the text does not begin with digits).
QString serialCellText(const QString &serial, int *number = nullptr);

// "pulsebox input_frequency": "<source> <frequency>", or "<source> - "<text>"",
// in which case the frequency label shows the text without its quotes.
struct InputFrequency
{
    QString source;
    QString frequency;
};
InputFrequency parseInputFrequency(const QString &reply);

// A delay in milliseconds as the table shows it: microseconds, no decimals.
QString delayCellText(double milliseconds);
// The hidden "Max delay" cell: microseconds with one decimal.
QString maxDelayCellText(double milliseconds);
// The delay cell back in milliseconds; 0 when the cell holds no number.
double delayFromCell(const QString &cellText);

// "%.6f" whatever the C library's numeric locale is: delays (ms) and the
// internal frequency (Hz) on the wire.
QByteArray wireNumber(double value);

}

#endif
