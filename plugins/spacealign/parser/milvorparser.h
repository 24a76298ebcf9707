#ifndef MILVOR2_MILVORPARSER_H
#define MILVOR2_MILVORPARSER_H

// The controller's ASCII data lines turned into records: one parser per
// user, fed one line at a time, no lock (a user that reads the records in
// another thread guards the parser with its own mutex).
//
// Lines are parsed in place: the only change to the text is a NUL over each
// closing bracket for the time its group is read, put back on every path.
// Nothing is allocated unless a list grows or is resized.
//
// Every id and count a line carries is bounded before it sizes a list or
// drives a loop: an id, n or ncal below 0 or from MaxEntries on makes the
// line malformed, and no list is grown for it.

#include <cstdint>
#include <vector>

struct BodyRecord
{
    int id;
    double quality; // -1: not tracked
    double position[3];
    double rotation[9];
};

struct HovrikRecord
{
    int id;
    double quality;
    int buttonCount; // at most 16
    int buttons[16]; // 1 pressed, 0 released
    int joystickCount; // at most 8
    double joystick[8];
    double position[3];
    double rotation[9];
};

struct ToolRecord
{
    int id;
    double quality;
    int buttonCount; // at most 16
    int buttons[16];
    double position[3];
    double rotation[9];
    double tipRadius;
    double covariance[6];
};

struct FingerRecord
{
    double position[3];
    double rotation[9];
    double tipRadius;
    double phalanxLengths[3];
    double phalanxAngles[2];
};

struct HandRecord
{
    int id;
    double quality;
    int leftRight;
    int fingerCount; // at most 5
    double position[3];
    double rotation[9];
    FingerRecord fingers[5];
};

struct JointRecord
{
    int id;
    double quality;
    double position[3];
    double angles[3];
    double rotation[9];
};

struct HumanRecord
{
    int id;
    int jointCount; // at most 20
    JointRecord joints[20];
};

struct InertialBodyRecord
{
    int id;
    int state;
    double error;
    double position[3];
    double rotation[9];
};

struct MarkerRecord
{
    int id;
    double quality;
    double position[3];
};

class MilvorParser
{
public:
    // Ids and counts from this value on are refused: far above any
    // controller's body count, and more entries than a 10240-byte line holds.
    enum { MaxEntries = 4096 };

    MilvorParser();
    virtual ~MilvorParser();

    virtual void startFrame();
    virtual void endFrame();
    // Parses the line at *cursor and moves the cursor past what it read.
    // True when the line was parsed or its kind is not one of the parser's;
    // false for a null cursor or a malformed line (records written before
    // the failing step keep their new values).
    virtual bool parseLine(char **cursor);

    double getTimestamp() const { return timestamp; }
    int getNumHovriks() const { return hovrikCount; }
    int getNumTools() const { return toolCount; }
    int getNumToolReferences() const { return toolReferenceCount; }
    // Null for an index outside the count. Valid until the next parseLine.
    const HovrikRecord *getHovrik(int index) const;
    const ToolRecord *getTool(int index) const;
    const BodyRecord *getToolReference(int index) const;

    uint32_t frameCounter = 0;
    double timestamp = -1;
    int bodyCount = 0;
    std::vector<BodyRecord> bodies;
    int hovrikCount = 0;
    std::vector<HovrikRecord> hovriks;
    int toolCount = 0;
    std::vector<ToolRecord> tools;
    int toolReferenceCount = 0;
    std::vector<BodyRecord> toolReferences;
    int handCount = 0;
    std::vector<HandRecord> hands;
    int humanCount = 0;
    std::vector<HumanRecord> humans;
    int inertialBodyCount = 0;
    std::vector<InertialBodyRecord> inertialBodies;
    int markerCount = 0;
    std::vector<MarkerRecord> markers;
    int calibratedBodyCount = -1;
    int calibratedHandCount = -1;
    int oldFormatHovrikCount = 0;
    int oldFormatToolCount = 0;

private:
    char *parseBodies(char *p);
    char *parseHovriksOld(char *p);
    char *parseHovriks(char *p);
    char *parseToolsOld(char *p);
    char *parseTools(char *p);
    char *parseToolReferences(char *p);
    char *parseHands(char *p);
    char *parseHumans(char *p);
    char *parseInertialBodies(char *p);
    char *parseMarkers(char *p);
};

// Reads the next bracketed group at or after text: one value per letter of
// format, 'i' an int (automatic base) into ints, 'f' a float into floats,
// 'd' a double into doubles, each array filled from its start. Returns the
// position after the group's "]", or null for a missing bracket, an unknown
// letter or a value that does not convert. The text is unchanged afterwards.
char *parseBracketValues(char *text, const char *format, int *ints, float *floats, double *doubles);

// One number at text (leading white space skipped): a double, an int
// (automatic base, clamped to the int range) or an unsigned 32-bit value
// (automatic base). The value, 0 when nothing converted, is stored even when
// the result is null; the result is the position after the number.
char *readDouble(char *text, double *value);
char *readInt(char *text, int *value);
char *readUnsigned(char *text, uint32_t *value);

#endif
