#ifndef MILVOR2_CAMERAREPLIES_H
#define MILVOR2_CAMERAREPLIES_H

// What the camera page makes of the controller's camera replies, without a
// window. A reply to "milvor2 get camera X cNN" reads
// "milvor2 set camera X cNN <value>": word 5 is the value.

#include <QString>

namespace CameraReplies {

// Blank-separated word n (0-based) of a reply, empty when there is none.
QString word(const QString &reply, int n);
// Words n to the end, as they stand in the reply.
QString wordsFrom(const QString &reply, int n);
// Controller descriptions are shown without their double quotes.
QString withoutQuotes(QString text);

// "camera camera cNN" gives "<type code> <serial>"; the type code is
// hexadecimal, a word that is not reads 0.
int typeCode(const QString &typeWord);
// The picture of the camera's family, a resource name.
QString pictureForTypeCode(int typeCode);

// Slider steps of the flash intensity for a maximum.
int flashStep(int maximum);
// Pixels per percent of the chip size from the sensor's pixel counts.
double chipSize(int verticalPixels, int horizontalPixels);

// "camera sync_group cNN" reads "d01 ch03": the channel number after the
// pulsebox word and the two letters "ch". ok false when there is no number.
int syncGroupChannel(const QString &value, bool *ok);
// Item data of sync group channel n: "ch0" and n ("ch010" for ten).
QString syncChannelData(int channel);
// "Channel N"
QString syncChannelText(int channel);

// Text of a camera behind a cascade slave: the slave's host name and the
// second word of its "cascade connected_slave_controller" value.
QString cascadeSlaveText(const QString &hostname, const QString &slaveController);

}

#endif
