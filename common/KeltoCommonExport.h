#pragma once

#include <QtGlobal>

// Symbols of the KeltoCommon shared library: exported while it is built,
// imported by the main program and by device plug-ins.
#if defined(KELTOCOMMON_LIBRARY)
#define KELTOCOMMON_EXPORT Q_DECL_EXPORT
#else
#define KELTOCOMMON_EXPORT Q_DECL_IMPORT
#endif
