#pragma once
// What the settings page's tests share: the fixture program that records how
// it was started, and a quit that is only counted.
#include "SettingsPage/SelfRestart.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace kelto::test {

// While it lives, a restart starts the fixture program (it records its
// working folder and arguments in recordPath()) and quitting only counts.
class StartRecorder
{
public:
    StartRecorder()
    {
        m_recordPath = m_dir.filePath(QStringLiteral("started.txt"));
        qputenv("KELTO_FIXTURE_RECORD", m_recordPath.toLocal8Bit());
        kelto::settingspage::setProgramFilePathForTesting(QStringLiteral(KELTO_FIXTURE_INSTALLER));
        kelto::settingspage::setQuitFunctionForTesting([this] { ++quits; });
    }
    ~StartRecorder()
    {
        kelto::settingspage::setProgramFilePathForTesting(QString());
        kelto::settingspage::setQuitFunctionForTesting(nullptr);
        qunsetenv("KELTO_FIXTURE_RECORD");
    }
    StartRecorder(const StartRecorder &) = delete;
    StartRecorder &operator=(const StartRecorder &) = delete;

    static QString fixtureProgram() { return QStringLiteral(KELTO_FIXTURE_INSTALLER); }
    QString recordPath() const { return m_recordPath; }

    // Waits for the started program's record: its working folder, then its
    // arguments. Empty when nothing was started within the bound.
    QStringList waitForStart(int timeoutMs = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(m_recordPath) && timer.elapsed() < timeoutMs)
            QTest::qWait(20);
        QFile file(m_recordPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    bool started() const { return QFile::exists(m_recordPath); }

    int quits = 0;

private:
    QTemporaryDir m_dir;
    QString m_recordPath;
};

} // namespace kelto::test
