#include "tooldata.h"

#include "controllercount.h"
#include "milvorparser.h"

#include <algorithm>
#include <cstring>

namespace {

// The wire numbers tools and references with two digits ("t%02d"), while the
// parser accepts counts up to its own, far larger bound: a line counting
// more than the wire can number is refused before the parser sizes a list
// for it, and the displays' row counts stay what they were.
// False when the count that sizes the parser's list for this line kind is
// outside the wire's range; anything else is left to the parser to judge.
bool countWithinWire(char *line)
{
    struct Counted
    {
        const char *word;
        int position;   // among the numbers after the kind word
    };
    // "6dmt n", "6dmt2 ncal n", "6dmtr ncal n": n tools, ncal references.
    static const Counted kinds[] = {{"6dmt ", 0}, {"6dmt2 ", 1}, {"6dmtr ", 0}};
    for (const Counted &kind : kinds) {
        const size_t length = std::strlen(kind.word);
        if (std::strncmp(line, kind.word, length) != 0)
            continue;
        char *p = line + length;
        int value = 0;
        for (int i = 0; i <= kind.position; ++i)
            if (!(p = readInt(p, &value)))
                return true;
        return countInRange(value, CountLimit::Numbered);
    }
    return true;
}

}

struct ToolLines::Parser
{
    MilvorParser parser;
};

ToolLines::ToolLines() : m_parser(new Parser) {}

ToolLines::~ToolLines() = default;

bool ToolLines::parse(char *line)
{
    if (!line || !countWithinWire(line))
        return false;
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
