#pragma once

#include "platform/cefview/QCefConfig.h"

// The browser-engine configuration main hands to QCefContext.
QCefConfig buildCefConfig();
