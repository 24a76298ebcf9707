#include "tooldata.h"

// The room adjustment's parser; until its library is linked here, the
// stand-in with the same names.
#include "milvorparser_standin.h"

#include <algorithm>

struct ToolLines::Parser
{
    MilvorParser parser;
};

ToolLines::ToolLines() : m_parser(new Parser) {}

ToolLines::~ToolLines() = default;

bool ToolLines::parse(char *line)
{
    char *cursor = line;
    return m_parser->parser.parseLine(&cursor);
}

double ToolLines::timestamp() const
{
    return m_parser->parser.getTimestamp();
}

int ToolLines::toolCount() const
{
    return m_parser->parser.getNumTools();
}

int ToolLines::referenceCount() const
{
    return m_parser->parser.getNumToolReferences();
}

bool ToolLines::tool(int index, ToolPose *pose) const
{
    const ToolRecord *record = m_parser->parser.getTool(index);
    if (!record)
        return false;
    pose->quality = record->quality;
    pose->buttonCount = std::min(std::max(record->buttonCount, 0), int(MaxButtons));
    for (int b = 0; b < MaxButtons; ++b)
        pose->buttons[b] = b < pose->buttonCount && record->buttons[b] != 0;
    std::copy(record->position, record->position + 3, pose->position);
    std::copy(record->rotation, record->rotation + 9, pose->rotation);
    return true;
}

bool ToolLines::reference(int index, ToolPose *pose) const
{
    const BodyRecord *record = m_parser->parser.getToolReference(index);
    if (!record)
        return false;
    *pose = ToolPose();
    pose->quality = record->quality;
    std::copy(record->position, record->position + 3, pose->position);
    std::copy(record->rotation, record->rotation + 9, pose->rotation);
    return true;
}
