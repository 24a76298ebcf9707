#ifndef MILVOR2_HANDLINES_H
#define MILVOR2_HANDLINES_H

// The hand data display's reader of "gl" lines and its preferences file,
// apart from the widget so that tests and the fuzz targets call them.
//
// A "gl" line: "gl <n>", then per hand [id quality leftRight fingerCount],
// [x y z], [9 rotation values] and per finger [x y z], [9 rotation values],
// [6 values]. The table is sized at measurement start; a line never resizes
// it.
//
// Preferences file "digisense-preferences.xml" (UTF-8, indentation 4):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <MILVOR>
//       <COORDINATE_SYSTEM ROOM="false"/>
//       <TREE_ITEM_0 EXPANDED="false"/>
//       ... up to TREE_ITEM_39
//   </MILVOR>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace HandLines {

enum : int {
    MaxFingers = 5,
    LineBufferSize = 20000,
    TreeSlots = 40
};

struct HandData
{
    int id = 0;
    double quality = -1.0;
    int leftRight = 0;
    int fingerCount = 0;
    bool tracked = false;
    float position[3] = {0, 0, 0};
    float rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};   // column by column
    float fingerPosition[MaxFingers][3] = {};
};

// Parses the NUL-terminated, writable line into hands (left byte for byte
// unchanged). False for a line that does not read; what was stored before
// the fault stays. A count without digits changes nothing.
bool parseHandLine(char *line, QVector<HandData> &hands);

// rx, ry, rz in degrees, each in single precision, with the factor
// 180 / 3.141592.
void handAngles(const float rotation[9], float angles[3]);

// A finger tip in room coordinates: R p + t, in double precision.
void fingerInRoom(const HandData &hand, int finger, double out[3]);

struct Preferences
{
    bool roomCoordinates = false;
    bool expanded[TreeSlots] = {};
};

QByteArray preferencesText(const Preferences &prefs);

enum LoadResult { Loaded = 0, NotWellFormed, WrongRoot };
// Reads data into *prefs; on failure *prefs holds the built-in values and
// line, column and message say where the parser stopped. Size and depth
// are for the caller to check first (PreferenceFile::readWithinLimits).
LoadResult parsePreferences(const QByteArray &data, Preferences *prefs, int *line, int *column,
                            QString *message);

}

#endif
