#pragma once

#include "platform/InstanceLock.h"

#include <QMessageBox>
#include <QSharedMemory>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QApplication;
class QTimer;

// The start-up of the main program: runs every start-up step in a fixed
// order (each either fatal or tolerated), and the one-time clean-up at exit.
// Lives on main's stack until main returns; the process holds its instance
// lock (and a restarted process its restart lock) for that whole time.
class Bootstrap
{
public:
    Bootstrap();
    ~Bootstrap();
    Bootstrap(const Bootstrap &) = delete;
    Bootstrap &operator=(const Bootstrap &) = delete;

    // False when a fatal step failed; start-up then stops.
    bool run(QApplication *app);
    // Stops the telemetry child and shuts the logger down; once in effect.
    void cleanup();

    bool initLogger();
    bool checkSingleInstance(QSharedMemory &restartLock, const QStringList &arguments);
    bool applyCommandLineLanguage(const QStringList &arguments);
    bool loadGlobalResources();
    bool initConfigFiles();
    bool copyPluginOnStartup();
    bool startTelemetryProcess();

    bool isSystemStart() const { return m_systemStart; }

    // Test seam: replaces the modal boxes shown before the window exists.
    using MessageBoxFunction =
        std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)>;
    static void setMessageBoxForTesting(MessageBoxFunction function);

private:
    // A restart let through while the old program still held the instance
    // lock takes it once the old one has gone.
    void takeOverInstanceLockWhenFree();

    // First, so that it is let go last.
    kelto::platform::InstanceLock m_instanceLock;
    std::unique_ptr<QTimer> m_instanceLockTakeOver;
    QSharedMemory m_restartLock;
    bool m_cleanedUp = false;
    bool m_systemStart = false;
};
