#ifndef MILVOR2_TOOLDATA_H
#define MILVOR2_TOOLDATA_H

// What the vidavododiv odav displays take from the controller's tool data
// lines: plain values, so that the display and point logic never see the
// data-line parser itself. ToolLines wraps the shared parser (one object per
// user, no lock: its owner guards it).

#include <memory>

struct ToolPose
{
    double quality = -1;           // -1: not tracked
    int buttonCount = 0;           // at most MaxButtons
    bool buttons[16] = {};
    double position[3] = {0, 0, 0};
    double rotation[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};   // in the order of the line
};

class ToolLines
{
public:
    enum { MaxButtons = 16 };

    ToolLines();
    ~ToolLines();
    ToolLines(const ToolLines &) = delete;
    ToolLines &operator=(const ToolLines &) = delete;

    // Parses one NUL-terminated, writable line of a kind the parser knows;
    // false when it does not parse.
    bool parse(char *line);

    double timestamp() const;
    int toolCount() const;
    int referenceCount() const;
    // False, pose untouched, for an index outside the last line's count.
    bool tool(int index, ToolPose *pose) const;
    bool reference(int index, ToolPose *pose) const;

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

#endif
