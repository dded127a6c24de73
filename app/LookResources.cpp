#include "app/LookResources.h"

#include <QApplication>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTextStream>

namespace kelto::app {

void loadFonts()
{
    QFont font;
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);

    // The style sheets name the family; the system's copy of the same
    // design stands in for it instead of shipping the font files.
    QFont::insertSubstitution(QString::fromLatin1(kUiFontFamily), QString::fromLatin1(kUiFontSubstitute));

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
    qApp->setStyleSheet(concatenatedStyleSheets());
}

} // namespace kelto::app
