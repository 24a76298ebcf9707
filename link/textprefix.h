#ifndef MILVOR2_TEXTPREFIX_H
#define MILVOR2_TEXTPREFIX_H

#include <cstring>

// True when the NUL-terminated text begins with head.
inline bool startsWith(const char *text, const char *head)
{
    return std::strncmp(text, head, std::strlen(head)) == 0;
}

#endif
