#ifndef MILVOR2_NUMERICLOCALE_H
#define MILVOR2_NUMERICLOCALE_H

#include <clocale>

// Qt adopts the user's locale at start-up; a German locale would put decimal
// commas into commands and break number parsing. Call right after creating
// the application object, before any window, plugin or command runs.
inline void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

#endif
