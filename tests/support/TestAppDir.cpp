/*
 * Points the program's application directory at a temporary folder while a test runs, and tells
 * tests where the build's output and the fixtures are.
 */
#include "tests/support/TestAppDir.h"

#include "platform/AppPaths.h"

#include <QDir>

namespace kelto::test {

TestAppDir::TestAppDir()
    : m_dir(QDir::tempPath() + "/kelto-appdir-XXXXXX")
{
    kelto::platform::setApplicationDirPathForTesting(m_dir.path());
}

TestAppDir::~TestAppDir()
{
    // The folder still exists here: m_dir deletes it only after this body has run.
    kelto::platform::setApplicationDirPathForTesting(QString());
}

QString TestAppDir::path() const
{
    return m_dir.path();
}

QString TestAppDir::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

QString buildAppDir()
{
    return qEnvironmentVariable("KELTO_APP_BUILD_DIR");
}

QString fixturesDir()
{
    return QStringLiteral(KELTO_FIXTURES_DIR);
}

} // namespace kelto::test
