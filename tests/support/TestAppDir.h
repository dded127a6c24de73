#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kelto::test {

// A fresh, empty application directory for one test (or test case): while it
// lives, every path the program builds lands inside it. Removed on
// destruction.
class TestAppDir
{
public:
    TestAppDir();
    ~TestAppDir();
    TestAppDir(const TestAppDir &) = delete;
    TestAppDir &operator=(const TestAppDir &) = delete;

    QString path() const;
    QString filePath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// The build's application directory (executables, libraries, plug-ins), for
// tests that start or load what the build produced. Read-only for tests: copy
// what you run into a TestAppDir.
QString buildAppDir();

// The source tree's tests/fixtures folder.
QString fixturesDir();

} // namespace kelto::test
