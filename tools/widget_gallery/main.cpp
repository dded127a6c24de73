// Widget gallery: every common widget in each of its states in one window.
//
//   widget_gallery [--screenshot out.png] [--keys] [--page TITLE] [--language zh_CN]
//   widget_gallery --window-shots DIR
//
// --screenshot saves the whole gallery (not only the visible part) and quits;
// --keys shows the translation keys instead of sample texts; --page shows the
// pages whose title contains TITLE; --language zh_CN shows the program's
// built-in Chinese texts instead of the English samples; --window-shots saves
// every page and popup of the whole main window in both languages into DIR,
// for review, and quits. The gallery runs on a temporary application directory, so it
// never touches the build's folders.

#include "tools/widget_gallery/GalleryPage.h"
#include "tools/widget_gallery/WindowShots.h"

#include "CommonWidget/LookResources.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// The chosen language, with a translation pack of the pages' sample texts
// for English (Chinese uses the pack built into the program).
bool writeSampleTranslations(const QString &appDir, bool chinese)
{
    QDir(appDir).mkpath(QStringLiteral("translations"));
    QDir(appDir).mkpath(QStringLiteral("config"));
    if (chinese) {
        QSettings language(appDir + QLatin1Char('/') + kelto::settings::kLanguageFile, QSettings::IniFormat);
        language.setValue(kelto::settings::kLanguageKey, kelto::i18n::fileCode(kelto::i18n::Chinese));
        language.sync();
        return language.status() == QSettings::NoError;
    }
    QJsonObject pack{{"name", "gallery"},
                     {"comment", "sample texts of the widget gallery"},
                     {"projectId", 0},
                     {"projectVersionNum", "0"},
                     {"projectVersionCreateTime", ""}};
    const QMap<QString, QString> texts = kelto::gallery::sampleTexts();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        pack.insert(it.key(), it.value());
    const QString english = kelto::i18n::fileCode(kelto::i18n::English);
    QFile file(appDir + QStringLiteral("/translations/keltolumra_") + english + QStringLiteral(".json"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(pack).toJson());
    file.close();
    QSettings language(appDir + QLatin1Char('/') + kelto::settings::kLanguageFile, QSettings::IniFormat);
    language.setValue(kelto::settings::kLanguageKey, english);
    language.sync();
    return language.status() == QSettings::NoError;
}

QWidget *buildGallery(const QString &pageFilter)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("galleryContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#galleryContent{background: #17181C;}"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    for (const kelto::gallery::Page &page : kelto::gallery::pages()) {
        if (!pageFilter.isEmpty() && !page.title.contains(pageFilter, Qt::CaseInsensitive))
            continue;
        auto *title = new QLabel(page.title, content);
        title->setStyleSheet(QStringLiteral("QLabel{color: #FFFFFF; font-size: 18px; font-weight: 600;}"));
        column->addWidget(title);
        column->addWidget(page.build(content));
    }
    column->addStretch(1);
    return content;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kelto::widgets::loadFonts();
    const QStringList args = app.arguments();
    auto valueOf = [&args](const QString &name) {
        const int i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString screenshot = valueOf(QStringLiteral("--screenshot"));
    const QString pageFilter = valueOf(QStringLiteral("--page"));

    QTemporaryDir appDir(QDir::tempPath() + QStringLiteral("/kelto-gallery-XXXXXX"));
    if (!appDir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary application directory\n");
        return 1;
    }
    kelto::platform::setApplicationDirPathForTesting(appDir.path());
    // No pack update from the maker's server: a closed local port answers.
    GlobalI18n::setTranslationBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9"));
    const QString windowShots = valueOf(QStringLiteral("--window-shots"));
    if (!windowShots.isEmpty()) // the program's own packs, not the gallery's sample texts
        return kelto::gallery::saveWindowShots(windowShots);
    const bool chinese = valueOf(QStringLiteral("--language")) == kelto::i18n::fileCode(kelto::i18n::Chinese);
    if (!args.contains(QStringLiteral("--keys")) && !writeSampleTranslations(appDir.path(), chinese))
        std::fprintf(stderr, "cannot write the sample texts; widgets show their keys\n");

    QWidget *content = buildGallery(pageFilter);
    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Kelto Lumra widget gallery"));
    window.setWidget(content);
    window.setWidgetResizable(false);
    window.resize(std::min(content->sizeHint().width() + 24, 1320),
                  std::min(content->sizeHint().height() + 4, 900));
    window.show();

    if (!screenshot.isEmpty()) {
        // After the first paints, so every widget has laid itself out.
        QTimer::singleShot(300, &app, [&]() {
            const bool saved = content->grab().save(screenshot);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save",
                         qPrintable(screenshot));
            app.exit(saved ? 0 : 1);
        });
    }
    const int rc = app.exec();
    GlobalI18n::deleteInstance();
    return rc;
}
