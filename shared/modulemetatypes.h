#ifndef MILVOR2_MODULEMETATYPES_H
#define MILVOR2_MODULEMETATYPES_H

#include "backendversions.h"
#include "iomanager.h"

#include <QMetaType>

// The host hands the connection and the controller versions to the modules
// inside QVariants. Both sides must register the pointer types under exactly
// these names, or a module cannot take out what the main program put in.
// The main program and every plugin call this once before the first
// property is set or read (a module: in its constructor).
inline void registerModuleMetaTypes()
{
    qRegisterMetaType<IOManager *>("IOManager*");
    qRegisterMetaType<BackendVersions *>("BackendVersions*");
}

#endif
