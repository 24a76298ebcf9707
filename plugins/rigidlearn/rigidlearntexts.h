#ifndef MILVOR2_RIGIDLEARNTEXTS_H
#define MILVOR2_RIGIDLEARNTEXTS_H

// The body calibration's texts: how the controller's answers are taken
// apart and how the operator's texts are put together. No connection and no
// window here.

#include <QList>
#include <QString>

namespace RigidlearnText {

// The answer with every double-quote character removed.
QString withoutQuotes(const QString &answer);

// "<short> \"<long>\"": the first blank-separated word without apostrophes,
// and the text after the first blank without double quotes. An answer
// without a blank has an empty long name.
QString targetShortName(const QString &answer);
QString targetLongName(const QString &answer);

// Parameter holding the number of bodies of a type ("number_of_devices" for
// "hovrik", ..., "number_of_bodies" for the rest).
QString countParameter(const QString &typeName);
// A body type's description for messages: quotes removed, every "body"
// made "bodies".
QString pluralDescription(const QString &typeDescription);

// "standard b03"
QString bodyId(const QString &typeName, int number);

// Entry of the custom page's body list: "<desc> (<type label>)", or the type
// label "<type description without its outer characters> NN" alone when the
// body has no description (bodyDesc as the controller sends it; null when
// it could not be read).
QString bodyEntryText(const QString &typeDescription, int number, const QString &bodyDesc);

// "<description> (<name>)": a target calibrated into a described body.
QString calibratedTargetName(const QString &bodyDesc, const QString &name);

// Picture of the coordinate system choice.
QString pictureFor(const QString &targetTypeId, const QString &coordinateTypeId);

// The 5DOF target types are never offered for hand-held devices and hands.
bool targetTypeOfferedFor(const QString &bodyId, const QString &targetTypeId);

// Index of the quality entry with the largest value above 0 and not above
// value; 0 when there is none.
int markerQualityIndex(const QList<double> &entryValues, double value);

// Rich text of the progress dialog's hint while a body calibration runs.
QString detectedMarkersHtml(int count);

// "found new targets: ..." line of the target library page.
QString targetCountsLine(int shownNew, int newTotal, int accepted, int calibrated);
// The box after an identification.
QString identificationResult(int newTargets);

// Label of a body that an increase brought back with a calibration: "body 4",
// or "<desc> (body 04)" with the description (quotes removed, trimmed).
QString unusedBodyLabel(const QString &bodyDesc, int number);

// A tracked answer of three words whose third is a number above 1.0.
bool similarityIsBad(const QString &trackedAnswer);

}

#endif
