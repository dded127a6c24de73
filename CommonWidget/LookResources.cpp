/*
 * Sets up the application-wide fonts and style sheet from the Qt resources and copies resource
 * pictures to disk. Fonts and sheets are found by walking their resource folders, so a new file
 * there is picked up without a code change. The functions share no state of their own, but the
 * font and sheet loaders change the global QApplication and therefore need it to exist.
 */
#include "CommonWidget/LookResources.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QTextStream>

namespace kelto::widgets {

void loadFonts()
{
    QFont font;
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);

    // The style sheets name the family; the system's copy of the same
    // design stands in for it instead of shipped font files.
    QFile substitutes(QString::fromLatin1(kFontSubstitutesResource));
    if (substitutes.open(QIODevice::ReadOnly)) {
        // Content that is not a JSON object gives an empty map, and the loop then adds nothing.
        const QJsonObject map = QJsonDocument::fromJson(substitutes.readAll()).object();
        for (auto it = map.begin(); it != map.end(); ++it) {
            QStringList families;
            for (const QJsonValue &family : it.value().toArray())
                families << family.toString();
            QFont::insertSubstitutions(it.key(), families);
        }
    }

    QDirIterator it(QStringLiteral(":/resource/font"), {QStringLiteral("*.otf"), QStringLiteral("*.ttf")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFontDatabase::addApplicationFont(it.next());
}

QString readStyleSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Could not open QSS file:" << path;
        return QString();
    }
    // The sheets carry a byte-order mark; the stream drops it, so it never
    // lands in the middle of the concatenated sheet.
    QTextStream in(&file);
    in.setCodec("UTF-8");
    in.setAutoDetectUnicode(true);
    return in.readAll();
}

// QDirIterator does not sort, so no sheet may rely on coming after another to win over a rule of
// equal weight. An unreadable sheet is skipped and the rest still load.
QString concatenatedStyleSheets()
{
    QString all;
    QDirIterator it(QStringLiteral(":/resource/qss"), {QStringLiteral("*.qss")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = readStyleSheet(it.next());
        if (!text.isEmpty())
            all += text;
    }
    return all;
}

void loadStyleSheets()
{
    // Replaces the whole application sheet, so calling it again does not pile up rules.
    qApp->setStyleSheet(concatenatedStyleSheets());
}

bool saveResourceImage(const QString &resourcePath, const QString &targetPath)
{
    // An existing file is left as it is, whatever its content; a changed resource does not reach a
    // target saved earlier.
    if (QFileInfo::exists(targetPath)) {
        qDebug() << "文件已存在，跳过保存:" << targetPath;
        return true;
    }
    // Both spellings work: "/resource/a.png" becomes ":/resource/a.png", while "://resource/a.png"
    // already starts with ":/" and stays.
    const QString source = resourcePath.startsWith(QStringLiteral(":/"))
                               ? resourcePath
                               : QStringLiteral(":") + resourcePath;
    bool saved = false;
    QPixmap pixmap;
    QImage image;
    QImageReader reader(source);
    QByteArray targetFormat = QFileInfo(targetPath).suffix().toLower().toLatin1();
    // Qt's reader reports "jpeg", so a target "cover.JPG" goes from "jpg" to "jpeg" before the
    // comparison.
    if (targetFormat == "jpg")
        targetFormat = "jpeg";
    if (reader.canRead() && reader.format() == targetFormat) {
        // Already in the target's format: its bytes are the file, no decode
        // and encode again (this runs on every first start).
        QFile resource(source);
        const QByteArray bytes = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        QFile target(targetPath);
        // The order matters: with no bytes read the target is never opened, so no empty file is
        // left for the next call to take as saved.
        saved = !bytes.isEmpty() && target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
    } else if (pixmap.load(source)) {
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        // Reached when the formats differ; save picks the encoder from the target's suffix.
        saved = pixmap.save(targetPath);
    } else if (image.load(source)) {
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        saved = image.save(targetPath);
    } else {
        qDebug() << "无法加载资源图片:" << source;
        return false;
    }
    if (saved)
        qDebug() << "图片已成功保存到:" << targetPath;
    else
        qDebug() << "图片保存失败:" << targetPath;
    return saved;
}

} // namespace kelto::widgets
