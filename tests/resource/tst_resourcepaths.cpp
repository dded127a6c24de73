// Scans the program's sources for the resource paths they name and checks each
// one against the compiled resources, so a renamed or forgotten image shows up
// here instead of as a blank widget.
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

class TestResourcePaths : public QObject
{
    Q_OBJECT

private:
    static QStringList sourceFolders()
    {
        return {"app", "core", "common", "CommonWidget", "DevicePage", "GamePage", "HomePage",
                "MainWidget", "SettingsPage", "TutorialPage", "platform"};
    }

    static QStringList allResources()
    {
        QStringList out;
        QDirIterator it(":/resource", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

private slots:
    void everyNamedPathExists()
    {
        const QString root = qEnvironmentVariable("KELTO_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "KELTO_SOURCE_DIR not set");
        const QStringList resources = allResources();
        // ":/resource/..." or "://resource/...", up to the closing quote.
        const QRegularExpression literal(QStringLiteral("\":/{1,2}(resource/[^\"\\\\]*)\""));
        QStringList missing;
        int checked = 0;
        for (const QString &folder : sourceFolders()) {
            QDirIterator it(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(f.readAll());
                auto matches = literal.globalMatch(text);
                while (matches.hasNext()) {
                    const QString rel = matches.next().captured(1);
                    if (rel.contains('%'))
                        continue; // a format pattern, filled in at run time
                    const QString path = ":/" + rel;
                    ++checked;
                    if (QFileInfo::exists(path))
                        continue;
                    // A prefix that the code completes at run time must begin
                    // at least one real resource.
                    const bool isPrefix = !QFileInfo(rel).fileName().contains('.');
                    const bool prefixHit = isPrefix && std::any_of(resources.begin(), resources.end(),
                        [&](const QString &r) { return r.startsWith(path); });
                    if (!prefixHit)
                        missing << QString("%1 (%2)").arg(path, QDir(root).relativeFilePath(file));
                }
            }
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable("missing resources:\n" + missing.join('\n')));
        qInfo("checked %d resource references", checked);
    }

    void everyImageLoads()
    {
        QStringList broken;
        for (const QString &path : allResources()) {
            const QString suffix = QFileInfo(path).suffix().toLower();
            if (suffix != "png" && suffix != "svg" && suffix != "gif" && suffix != "ico")
                continue;
            QImageReader reader(path);
            if (reader.read().isNull())
                broken << path + ": " + reader.errorString();
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    }
};

QTEST_MAIN(TestResourcePaths)
#include "tst_resourcepaths.moc"
