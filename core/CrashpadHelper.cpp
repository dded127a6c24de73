/*
 * Builds the handler and dump folder paths from the application directory, has the client start
 * the handler and logs the outcome.
 */
#include "core/CrashpadHelper.h"

#include "platform/AppPaths.h"

#include <spdlog/spdlog.h>

namespace {
const QString kHandlerName = QStringLiteral("handler");
const QString kDumpFolder = QStringLiteral("crash_dump");
} // namespace

CrashpadHelper &CrashpadHelper::instance()
{
    // The helper owns the client that init() starts, so handlerPid() can still ask it after init()
    // has returned.
    static CrashpadHelper helper;
    return helper;
}

bool CrashpadHelper::init()
{
    const QString appDir = kelto::platform::applicationDirPath();
    const QString handler = appDir + "/" + kHandlerName;
    const QString database = appDir + "/" + kDumpFolder;
    const bool ok = m_client.StartHandler(handler, database, QString(), QString(), {}, {},
                                          /*restartable=*/true, /*asynchronousStart=*/true, {});
    if (ok)
        spdlog::info("[CrashpadHelper] 崩溃捕获初始化完成，dump目录:{}", database.toStdString());
    else
        spdlog::error("[CrashpadHelper] 崩溃捕获初始化失败，请检查程序目录下{}是否存在",
                      kHandlerName.toStdString());
    return ok;
}
