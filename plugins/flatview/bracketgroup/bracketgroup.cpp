#include "bracketgroup.h"

#include <cstdlib>
#include <cstring>

char *parseBracketGroup(char *text, const char *format, int *ints, float *floats)
{
    char *open = std::strchr(text, '[');
    if (!open)
        return nullptr;
    char *close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;

    *close = '\0';
    char *p = open + 1;
    bool ok = true;
    for (const char *letter = format; *letter; ++letter) {
        char *end = p;
        if (*letter == 'f') {
            *floats++ = float(std::strtod(p, &end));
        } else if (*letter == 'i') {
            *ints++ = int(std::strtol(p, &end, 0));
        } else {
            ok = false;
            break;
        }
        if (end == p) {
            ok = false;
            break;
        }
        p = end;
    }
    *close = ']';
    return ok ? close + 1 : nullptr;
}
