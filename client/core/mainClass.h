#pragma once
// The shared procedures every client window uses, gathered under one name.
// Each group lives in its own header; include this one to have them all.
#if __has_include("client/core/MainClassUi.h")
#include "client/core/MainClassUi.h"
#endif
#if __has_include("client/core/MainClassServer.h")
#include "client/core/MainClassServer.h"
#endif
#if __has_include("client/core/MainClassData.h")
#include "client/core/MainClassData.h"
#endif
