#pragma once

#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "platform/SteamPaths.h"
#include "tests/fixtures/MakerServices.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the game-page tests share: a fresh application directory with
// "GamePageList" registered, the translation service on a loopback stand-in,
// and a home folder of the test's own for the Steam search (empty: no Steam).
struct GamePageTestEnv
{
    GamePageTestEnv()
    {
        app = std::make_unique<kelto::test::TestAppDir>();
        QVERIFY(server.listen());
        kelto::test::installMakerServices(server);
        GlobalI18n::setTranslationBaseUrlForTesting(server.baseUrl());
        if (!GlobalI18n::hasInstance())
            GlobalI18n::setForcedLanguage(0);
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kGamePageList});
        kelto::platform::setSteamHomeForTesting(home.path());
    }
    ~GamePageTestEnv()
    {
        kelto::platform::setSteamHomeForTesting(QString());
        ConfigManager::instance()->resetForTesting();
    }

    // Copies tests/fixtures/steam/<layout> into root, with "@ROOT@" in every
    // file replaced by root, and makes its home folder the search's home.
    void installSteamTree(const QString &layout)
    {
        const QString source = kelto::test::fixturesDir() + "/steam/" + layout;
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = root.path() + from.mid(source.size());
            QVERIFY(QDir().mkpath(QFileInfo(to).absolutePath()));
            QFile in(from);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(to);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QString::fromUtf8(in.readAll()).replace("@ROOT@", root.path()).toUtf8());
        }
        kelto::platform::setSteamHomeForTesting(root.path() + "/home");
    }
    QString steamFolder() const { return root.path() + "/home/.local/share/Steam"; }

    static QVariant setting(const QString &key)
    {
        return ConfigManager::instance()->value(kelto::settings::kGamePageList, key);
    }
    static void setSetting(const QString &key, const QVariant &value)
    {
        ConfigManager::instance()->setValue(kelto::settings::kGamePageList, key, value);
    }

    std::unique_ptr<kelto::test::TestAppDir> app;
    kelto::test::StandInServer server;
    QTemporaryDir home;
    QTemporaryDir root;
};
