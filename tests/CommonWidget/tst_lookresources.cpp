/*
 * Checks how resource pictures are exported to disk: an existing target is left alone, a missing
 * resource fails without creating a file, and a real one is copied even into a subfolder the test
 * has not made. init() gives each test its own application folder and cleanup() drops it, so m_app
 * is set whenever a test runs.
 */
#include "CommonWidget/LookResources.h"
#include "core/CommonUtils.h"
#include "tests/support/TestAppDir.h"

#include <QFileInfo>
#include <QImage>
#include <QtTest>

#include <memory>

// Resource pictures exported to files once.
class TestLookResources : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::TestAppDir> m_app;

private slots:
    void init() { m_app = std::make_unique<kelto::test::TestAppDir>(); }
    void cleanup() { m_app.reset(); }

    void savesOnceAndOnlyAResource()
    {
        const QString existing = m_app->filePath("covers/existing.png");
        QVERIFY(kelto::utils::writeFileBytes("not even a picture", existing));
        // The source does not exist, yet the call succeeds, because a file already at the target
        // is enough whatever it contains.
        QVERIFY(kelto::widgets::saveResourceImage(":/no/such/resource.png", existing));
        QCOMPARE(kelto::utils::readFileBytes(existing), QByteArray("not even a picture"));

        QVERIFY(!kelto::widgets::saveResourceImage(":/no/such/resource.png", m_app->filePath("covers/new.png")));
        QVERIFY(!QFileInfo::exists(m_app->filePath("covers/new.png")));

        // A resource path without the leading ":" is taken as a resource too.
        const QString resource = "/qt-project.org/styles/commonstyle/images/standardbutton-apply-16.png";
        if (!QFileInfo::exists(":" + resource))
            QSKIP("Qt's built-in style pictures are not linked in");
        const QString copy = m_app->filePath("covers/sub/apply.png");
        QVERIFY(kelto::widgets::saveResourceImage(resource, copy));
        QCOMPARE(QImage(copy).size(), QImage(":" + resource).size());
    }

};

QTEST_MAIN(TestLookResources)
#include "tst_lookresources.moc"
