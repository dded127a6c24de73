#include "platform/cefview/QCefContext.h"

#include <QByteArray>
#include <QWebEngineProfile>

namespace {
QCefContext *g_context = nullptr;
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
} // namespace

QCefContext::QCefContext(QCoreApplication *, int, char **, const QCefConfig *config)
{
    if (config)
        m_config = *config;
    g_context = this;
    // The engine reads its switches when it first starts, which is the first
    // profile or view made after this point.
    const QByteArray extra = m_config.engineArguments().join(' ').toUtf8();
    if (!extra.isEmpty()) {
        QByteArray flags = qgetenv(kFlagsVariable);
        flags = flags.isEmpty() ? extra : flags + ' ' + extra;
        qputenv(kFlagsVariable, flags);
    }
    if (!m_config.userAgent().isEmpty())
        QWebEngineProfile::defaultProfile()->setHttpUserAgent(m_config.userAgent());
}

QCefContext::~QCefContext()
{
    if (g_context == this)
        g_context = nullptr;
}

QCefContext *QCefContext::instance()
{
    return g_context;
}
