#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

// What reading one translation pack file gives.
struct TranslationPack
{
    QString name;
    QString comment;
    int projectId = 0;
    QString projectVersionNum;
    QString projectVersionCreateTime;
    QMap<QString, QString> texts;  // translation key -> text
    bool valid = false;            // false when the file could not be read
};

// One element of the translation server's version list.
struct TranslationVersionInfo
{
    int id = 0;
    QString title;
    QString description;
    int userId = 0;
    QString createTime;
    QString updateTime;
    bool archiveFlag = false;
    bool deleteFlag = false;
    QString versionNum;  // trimmed
    QString versionCreateTime;
};

// The translation server's export of both packs.
struct TranslationExport
{
    QString name;
    QString comment;
    int projectId = 0;
    QString projectVersionNum;
    QString projectVersionCreateTime;
    QJsonObject zhCN;  // key -> Simplified Chinese text
    QJsonObject enUS;  // key -> English text
    bool valid = false;
};
