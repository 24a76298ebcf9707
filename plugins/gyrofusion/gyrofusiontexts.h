#ifndef MILVOR2_GYROFUSIONTEXTS_H
#define MILVOR2_GYROFUSIONTEXTS_H

// What the inertial dialogs make of the controller's replies and what they
// put on the wire, without any widget: ids and serials, the texts of
// the table cells, the body calibration state and the body name command.
// Every reply is outside input: nothing here trusts its length or content.
//
// A sensor or transceiver id is "<vendor> <model> '<serial>'", three words
// separated by single blanks as the controller reports it; the serial may
// carry single quotes, which are never shown.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace GyroText {

// Command texts carry at most this many characters (without the NUL).
inline constexpr int MaxCommandLength = 199;

// "d01", "b12": prefix and the number with at least two digits.
QString wireKey(char prefix, int number);

// The id split at single blanks, empty parts kept ("a  b" has three words).
QStringList idWords(const QString &id);
// The words of a reply split at blanks, runs of blanks counting as one.
QStringList replyWords(const QString &reply);

QString withoutSingleQuotes(QString text);
QString withoutDoubleQuotes(QString text);
// The serial of an id as shown: its third word without single quotes; empty
// when the id has fewer than three words.
QString displaySerial(const QString &id);

// The model description the controller gives its radio transceivers starts
// so; rows and items are told apart by it.
bool isTransceiverModel(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Where a sensor goes among the sensors already listed under its
// transceiver: the number of those whose third id word sorts before the
// sensor's own (text order).
int sensorOffsetUnderTransceiver(const QStringList &listedIds, const QString &id);

// The Frequency cell: "12 Hz" above 10 Hz, empty otherwise.
QString frequencyCell(double hertz);

// The temperature bar's level in percent from the controller's fraction.
int temperatureLevel(double fraction);

// Radio sensors of this vendor report their own channel.
bool isChannelReportingVendor(const QString &id);

// Body calibration state: 0 calibrated without hand-eye calibration, 1 with
// one, 2 not calibrated.
int calibrationState(bool calibrated, const QString &handEye);

// Body number of a body reference "<type> bNN" for the sensor's calibration
// state: the second word without its 'b' letters. 0 when there is none.
int referencedBodyNumber(const QString &reference);

// A reference "<type> bNN" as the controller gives it: type and key both
// present and the key starting with 'b'; the number is the key without its
// first character, 0 when it does not convert.
bool splitBodyReference(const QString &reference, QString *type, int *number);

// Filter presets: a custom preset holds both "preset6d_" and "_custom"; a
// hybrid one also "hybrid".
bool isCustomPreset(const QString &preset);
bool isHybridPreset(const QString &preset);
// The Filter cell of a custom preset: "20ms/fast" for a hybrid one,
// "0.50/20ms/fast" otherwise (prediction in seconds).
QString customFilterText(bool hybrid, double strength, double predictionSeconds, const QString &modeDescription);

// A body name as the operator typed it, made safe to send: double quotes and
// control characters removed.
QString sanitizedBodyName(const QString &typed);
// The set command for a body name, "body desc <reference> \"<name>\"" (name
// already sanitised); false when "milvor2 set " and it would exceed the
// command length.
bool bodyDescriptionCommand(const QString &reference, const QString &name, QByteArray *command);

// The request to the hybrid body calibration: "standard|3|full".
QString hybridCalibrationRequest(int bodyNumber);

} // namespace GyroText

#endif
