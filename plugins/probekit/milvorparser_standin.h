#ifndef MILVOR2_MILVORPARSER_STANDIN_H
#define MILVOR2_MILVORPARSER_STANDIN_H

// STAND-IN, to be replaced at integration by the controller data-line parser
// of the room adjustment plugin (plugins/spacealign/, class MilvorParser).
//
// Only what the vidavododiv odav plugins read is here: "ts", "6dmt", "6dmt2"
// and "6dmtr" lines, with the class, record and operation names of the real
// parser, so that swapping means deleting this file and its .cpp, linking the
// real parser library in place of milvorparserstandin (plugins/probekit/
// CMakeLists.txt) and including its header in tooldata.cpp. Nothing but
// tooldata.cpp includes this header.

#include <vector>

struct BodyRecord
{
    int id = 0;
    double quality = 0;
    double position[3] = {0, 0, 0};
    double rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct ToolRecord
{
    int id = 0;
    double quality = 0;
    int buttonCount = 0;
    int buttons[16] = {};
    double position[3] = {0, 0, 0};
    double rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    double tipRadius = 0;
    double covariance[6] = {0, 0, 0, 0, 0, 0};
};

class MilvorParser
{
public:
    MilvorParser() = default;
    virtual ~MilvorParser() = default;

    // Parses the line at *cursor in place (the text is unchanged afterwards)
    // and advances the cursor; true when parsed or of a kind not read here.
    virtual bool parseLine(char **cursor);

    double getTimestamp() const { return timestamp; }
    int getNumTools() const { return toolCount; }
    int getNumToolReferences() const { return toolReferenceCount; }
    const ToolRecord *getTool(int index) const;
    const BodyRecord *getToolReference(int index) const;

private:
    bool parseTs(char **cursor);
    bool parseTools(char **cursor, bool newFormat);
    bool parseToolReferences(char **cursor);

    double timestamp = -1;
    int toolCount = 0;
    std::vector<ToolRecord> tools;
    int toolReferenceCount = 0;
    std::vector<BodyRecord> toolReferences;
};

// The group reader and number readers of the real parser.
char *parseBracketValues(char *text, const char *format, int *ints, float *floats, double *doubles);
char *readDouble(char *text, double *value);
char *readInt(char *text, int *value);

#endif
