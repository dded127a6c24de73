/*
 * Runs the program's start-up steps in order and undoes them once at exit. Only a failed log
 * set-up or a failed single-instance check makes run() return false; later failures are logged at
 * most and start-up goes on. The logger comes first because the following steps report through it.
 * The destructor calls cleanup() itself, so the telemetry child is also stopped after an early
 * return.
 */
#include "app/Bootstrap.h"

#include "app/CommandLineLanguage.h"
#include "app/Logger.h"
#include "app/SingleInstanceCheck.h"
#include "core/AppConstants.h"
#include "core/ClientInfo.h"
#include "core/CrashpadHelper.h"
#include "core/GlobalI18n.h"
#include "core/TelemetryProcessManager.h"
#include "core/TrackEvents.h"
#include "core/TrackManager.h"
#include "MainWidget/WakeUpChannel.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QJsonObject>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace {

// Created on first use, so it does not depend on the order of static initialisation. While it is
// empty, showMessageBox() opens a real box and blocks until that is closed.
Bootstrap::MessageBoxFunction &messageBoxFunction()
{
    static Bootstrap::MessageBoxFunction function;
    return function;
}

void showMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (messageBoxFunction()) {
        messageBoxFunction()(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}
} // namespace

void Bootstrap::setMessageBoxForTesting(MessageBoxFunction function)
{
    messageBoxFunction() = std::move(function);
}

Bootstrap::Bootstrap() = default;

Bootstrap::~Bootstrap()
{
    cleanup();
    // The timer's callback reaches m_instanceLock through this, so the timer is destroyed while
    // the lock still exists.
    m_instanceLockTakeOver.reset();
    m_restartLock.detach();
}

bool Bootstrap::run(QApplication * /*app*/)
{
    // Needs a living application object, so run() must come after its creation; the parameter
    // itself is not used.
    const QStringList arguments = QCoreApplication::arguments();
    m_systemStart = arguments.contains(AppConstants::kSystemStartFlag);

    if (!initLogger()) {
        // File logging could not be set up, so this failure is reported in a box.
        showMessageBox(QMessageBox::Critical, QStringLiteral("启动失败"),
                       QStringLiteral("日志目录创建失败，程序无法正常运行"));
        return false;
    }
    if (!checkSingleInstance(m_restartLock, arguments)) {
        spdlog::error("[Bootstrap] 单实例校验失败，已有程序进程运行");
        return false;
    }
    // Has to come before anything constructs GlobalI18n, because a forced language may not take
    // effect on an instance that already exists.
    applyCommandLineLanguage(arguments);
    if (!CrashpadHelper::instance().init())
        spdlog::warn("[Bootstrap] Crashpad崩溃捕获初始化失败，程序崩溃将无法生成dump文件");
    loadGlobalResources();
    initConfigFiles();
    if (!copyPluginOnStartup())
        spdlog::warn("[Bootstrap] 部分插件更新拷贝失败，不阻断程序启动");
    if (!startTelemetryProcess())
        spdlog::warn("[Bootstrap] 遥测子进程启动失败，外设遥测功能不可用");
    TrackManager::init();
    ClientInfo::init();
    if (m_systemStart)
        spdlog::info("[Bootstrap] 启动标记：--keltosystemstart，开机自启");
    else
        spdlog::info("[Bootstrap] 启动标记：无--keltosystemstart，用户手动启动");
    QJsonObject ext;
    ext.insert("start_mode", m_systemStart ? "auto_boot" : "manual");
    // Read after the command-line language has been applied, so that a forced language can be
    // reflected in the event.
    ext.insert("app_language", kelto::i18n::currentApiCode());
    trackAppStart(ext);
    spdlog::info("[Bootstrap] ========== 全部启动流程初始化完成 ==========");
    return true;
}

void Bootstrap::cleanup()
{
    // Makes the destructor's call harmless after an explicit one.
    if (m_cleanedUp)
        return;
    m_cleanedUp = true;
    TelemetryProcessManager::instance().stop();
    spdlog::info("[Bootstrap] 程序资源清理完成，准备退出");
    // Last, so that the line above can still be logged.
    kelto::app::shutdownLogger();
}

bool Bootstrap::initLogger()
{
    return kelto::app::installFileLogger(kelto::platform::applicationDirPath() + "/log");
}

bool Bootstrap::checkSingleInstance(QSharedMemory &restartLock, const QStringList &arguments)
{
    m_instanceLock.setPath(kelto::app::instanceLockPath());
    const bool goOn = kelto::app::checkSingleInstance(
        m_instanceLock, restartLock, arguments, kelto::mainwidget::singleInstanceServerPath(),
        kelto::app::SingleInstanceTiming(), [] {
            showMessageBox(QMessageBox::Warning, QStringLiteral("警告"),
                           QStringLiteral("程序正在重启中，请稍后再试！"));
        });
    // Going on without the lock means that a restart was let through while the old process still
    // held it.
    if (goOn && !m_instanceLock.isHeld())
        takeOverInstanceLockWhenFree();
    return goOn;
}

// Polls with a timer, so it needs a running event loop. Busy leaves the timer going for another
// try; Held and Failed both stop it, so a failed take-over is not repeated.
void Bootstrap::takeOverInstanceLockWhenFree()
{
    using kelto::platform::InstanceLock;
    m_instanceLockTakeOver = std::make_unique<QTimer>();
    QTimer *timer = m_instanceLockTakeOver.get();
    // With the timer as context, the connection ends when the timer is destroyed, and the captured
    // pointers are not used after that.
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        switch (m_instanceLock.tryLock()) {
        case InstanceLock::Result::Busy:
            return;
        case InstanceLock::Result::Held:
            spdlog::info("[Bootstrap] 旧进程已退出，已接管单实例锁");
            break;
        case InstanceLock::Result::Failed:
            spdlog::warn("[Bootstrap] 接管单实例锁失败：{}", m_instanceLock.errorString().toStdString());
            break;
        }
        timer->stop();
    });
    timer->start(kelto::app::SingleInstanceTiming().takeOverIntervalMs);
}

// Returns true in every case, since a missing or invalid value is only logged and the usual choice
// of language then applies.
bool Bootstrap::applyCommandLineLanguage(const QStringList &arguments)
{
    using kelto::app::CommandLineLanguage;
    const CommandLineLanguage choice = kelto::app::parseCommandLineLanguage(arguments);
    switch (choice.outcome) {
    case CommandLineLanguage::Outcome::Absent:
        break;
    case CommandLineLanguage::Outcome::MissingValue:
        spdlog::warn("[Bootstrap] 命令行 -language 缺少参数值，忽略该参数，按原有规则判定语言");
        break;
    case CommandLineLanguage::Outcome::InvalidValue:
        spdlog::warn("[Bootstrap] 命令行语言参数值无效:{}，忽略并回退原有判定规则",
                     choice.rawValue.toStdString());
        break;
    case CommandLineLanguage::Outcome::Valid:
        if (GlobalI18n::hasInstance())
            spdlog::error("[Bootstrap] 检测到 GlobalI18n 已被提前构造，命令行语言可能不生效，请检查构造点");
        GlobalI18n::setForcedLanguage(choice.language);
        spdlog::info("[Bootstrap] 命令行指定启动语言:{}，已按最高优先级应用",
                     kelto::i18n::fileCode(choice.language).toStdString());
        break;
    }
    return true;
}

bool Bootstrap::startTelemetryProcess()
{
    if (!TelemetryProcessManager::instance().start())
        return false;
    spdlog::info("遥测子进程启动成功");
    return true;
}
