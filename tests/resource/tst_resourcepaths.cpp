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
    // Folders are relative to KELTO_SOURCE_DIR and searched with their subfolders. A new top-level
    // source folder has to be added here before its paths are checked.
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
                    // The capture starts after the slashes, so both spellings end up the same:
                    // ":/resource/a.png" and "://resource/a.png" each give "resource/a.png", and
                    // the line that builds the path puts ":/" back in front.
                    const QString rel = matches.next().captured(1);
                    if (rel.contains('%'))
                        continue; // a format pattern, filled in at run time
                    const QString path = ":/" + rel;
                    ++checked;
                    // Compiled resource folders exist as well as files, so a literal naming a
                    // whole folder passes here.
                    if (QFileInfo::exists(path))
                        continue;
                    // A prefix that the code completes at run time must begin
                    // at least one real resource.
                    const bool isPrefix = !QFileInfo(rel).fileName().contains('.');
                    // With no dot in its last part, ":/resource/image/tab_" passes as soon as some
                    // resource such as ":/resource/image/tab_home.png" begins with it. A name with
                    // a dot has to exist exactly as written.
                    const bool prefixHit = isPrefix && std::any_of(resources.begin(), resources.end(),
                        [&](const QString &r) { return r.startsWith(path); });
                    if (!prefixHit)
                        missing << QString("%1 (%2)").arg(path, QDir(root).relativeFilePath(file));
                }
            }
        }
        // The entries carry the source file's name, so a path repeated within one file is reported
        // once, while other files that name it keep their own entry.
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
            // read() decodes the whole picture, so damaged data is caught as well as a missing
            // format plugin. The errors are gathered first, and one run lists every broken image.
            QImageReader reader(path);
            if (reader.read().isNull())
                broken << path + ": " + reader.errorString();
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    }

    // Each drawing of the source tree ("<name>.png.svg") is shipped at the
    // size it is shown at, its viewBox, and at twice that as "<name>@2x.png".
    void picturesComeAtTheShownSizeAndItsDouble()
    {
        const QString root = qEnvironmentVariable("KELTO_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "KELTO_SOURCE_DIR not set");
        // The origin may be negative or fractional and is ignored, but width and height must be
        // whole numbers. "0 0 24 24" gives 24x24, while "0 0 24.5 24" does not match and fails the
        // test below.
        const QRegularExpression viewBox(QStringLiteral("viewBox=\"[-0-9.]+[ ,]+[-0-9.]+[ ,]+(\\d+)[ ,]+(\\d+)\""));
        const QString resourceRoot = root + "/resource/";
        QStringList wrong;
        int checked = 0;
        QDirIterator it(resourceRoot + "image", {"*.png.svg"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            QFile f(source);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Only the first 4096 bytes are searched, so the viewBox has to stand near the top of
            // the drawing.
            const QRegularExpressionMatch box = viewBox.match(QString::fromUtf8(f.read(4096)));
            QVERIFY2(box.hasMatch(), qPrintable(source + ": no viewBox"));
            const QSize shown(box.captured(1).toInt(), box.captured(2).toInt());
            // Turns the source path into the resource name without its ending:
            // "<root>/resource/image/a/b.png.svg" becomes ":/resource/image/a/b".
            const QString base = ":/resource/" + source.mid(resourceRoot.size()).chopped(int(strlen(".png.svg")));
            // size() gives an invalid size for a file that is missing or unreadable, so an absent
            // picture lands in the same list as one of the wrong size. A drawing shown at 24x24
            // needs 24x24 and 48x48.
            const QSize single = QImageReader(base + ".png").size();
            const QSize twice = QImageReader(base + "@2x.png").size();
            if (single != shown || twice != shown * 2)
                wrong << QString("%1: %2x%3 and %4x%5 for a shown %6x%7")
                             .arg(base).arg(single.width()).arg(single.height()).arg(twice.width())
                             .arg(twice.height()).arg(shown.width()).arg(shown.height());
            ++checked;
        }
        // Without this, a moved image folder would leave nothing to compare and the test would
        // pass.
        QVERIFY(checked > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }
};

QTEST_MAIN(TestResourcePaths)
#include "tst_resourcepaths.moc"
