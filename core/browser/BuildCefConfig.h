#pragma once

#include <QCefConfig.h>

// The browser-engine configuration main hands to QCefContext.
QCefConfig buildCefConfig();
