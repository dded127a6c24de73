#pragma once

#include "core/Language.h"
#include "core/TranslationRecords.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;
class QUrl;

// The process-wide language and translation service. On creation it picks
// the interface language (command line, then config/language.ini, then the
// system language), loads that language's pack from `translations` (or, when
// no pack was downloaded yet, the one built into the program) and starts
// one check for newer packs on the translation server. The language and the
// table are fixed for the life of the instance: a new choice or a downloaded
// pack takes effect at the next start. GUI thread only.
//
// Deliberately without Q_OBJECT: moc would add QObject's static
// tr(const char *), and a literal passed to tr would then silently bypass the
// translation table.
class GlobalI18n : public QObject
{
public:
    static GlobalI18n *instance();
    static void deleteInstance();
    static bool hasInstance();
    // The command-line language: wins for an instance created afterwards and
    // is stored as the user's choice.
    static void setForcedLanguage(int index);

    int language() const;                   // a kelto::i18n::Language
    QString tr(const QString &key) const;   // the key itself when there is no text
    // Stores the choice for the next start; the running instance keeps its language.
    bool setLanguage(int index, QString &error);

    static QString translationFilePath(int index);
    // The pack that ships with the program, used while no pack was downloaded.
    static QString builtInTranslationPath(int index);
    static TranslationPack readTranslationPack(const QString &path);
    static bool ensureTranslationDir(QString &error);
    static QString languageIniPath();

    // Pack update: reply parsers and version order.
    static bool parseVersionReply(const QByteArray &body, TranslationVersionInfo &newest,
                                  QString &error);
    static bool parseExportReply(const QByteArray &body, TranslationExport &exported,
                                 QString &error);
    static bool writeTranslationFile(const TranslationExport &exported, int index,
                                     QString &error);
    static bool compareVersions(const QString &a, const QString &b); // a strictly newer
    static QList<int> versionParts(const QString &version);
    static QString localPackVersion();
    static QString readLastTranslationAppVersion();
    static void saveLastTranslationAppVersion(const QString &version);

    bool isUpdateInProgress() const { return m_updateInProgress; }
    bool isDownloadInProgress() const { return m_downloadInProgress; }

    // Test seams, to be set before the instance is created. An empty address
    // or a timeout of 0 restores the build's value.
    static void setTranslationBaseUrlForTesting(const QString &baseUrl);
    static void setTransferTimeoutForTesting(int ms);

private:
    GlobalI18n();
    ~GlobalI18n() override;

    int chooseLanguage() const;
    bool loadTranslations(int index);
    static bool saveLanguage(int index, QString &error);

    void checkTranslationVersion();
    void onVersionReply(QNetworkReply *reply);
    void downloadTranslations(const QString &versionNum);
    void onExportReply(QNetworkReply *reply);
    QNetworkReply *sendGet(const QUrl &url);
    static QString translationBaseUrl();
    static int transferTimeoutMs();
    static QUrl versionListUrl();
    static QUrl exportUrl(const QString &versionNum);

    QNetworkAccessManager m_network;
    QString m_appVersion;
    int m_language = kelto::i18n::Chinese;
    QMap<QString, QString> m_table;
    bool m_updateInProgress = false;
    bool m_downloadInProgress = false;
};
