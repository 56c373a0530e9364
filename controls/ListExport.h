#pragma once
// Export macro of the control library: the client loads it as a shared library.
#include <QtCore/qglobal.h>

#if defined(ORVO_LIST_BUILDING)
#define LIST_EXPORT Q_DECL_EXPORT
#else
#define LIST_EXPORT Q_DECL_IMPORT
#endif
