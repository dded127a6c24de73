#pragma once

#include "platform/cefview/QCefConfig.h"

class QCoreApplication;

// The browser engine of the process: applies the configuration before the
// first view is made. Create one after the application object and before any
// QCefView; destroy it after the event loop. Programs set
// Qt::AA_ShareOpenGLContexts before creating the application object, as the
// engine requires.
class QCefContext
{
public:
    QCefContext(QCoreApplication *app, int argc, char **argv, const QCefConfig *config);
    ~QCefContext();
    QCefContext(const QCefContext &) = delete;
    QCefContext &operator=(const QCefContext &) = delete;

    static QCefContext *instance(); // null when none exists
    const QCefConfig *cefConfig() const { return &m_config; }

private:
    QCefConfig m_config;
};
