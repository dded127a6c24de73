/*
 * Maps the language index to its two spellings and back, and applies that to the language
 * GlobalI18n currently holds.
 */
#include "core/Language.h"

#include "core/GlobalI18n.h"

namespace kelto::i18n {

namespace {
const QString kChineseFileCode = QStringLiteral("zh_CN");
const QString kEnglishFileCode = QStringLiteral("en_US");
const QString kChineseApiCode = QStringLiteral("zh-CN");
const QString kEnglishApiCode = QStringLiteral("en-US");
} // namespace

QString fileCode(int language)
{
    return language == English ? kEnglishFileCode : kChineseFileCode;
}

int fromFileCode(const QString &code)
{
    if (code.compare(kChineseFileCode, Qt::CaseInsensitive) == 0)
        return Chinese;
    if (code.compare(kEnglishFileCode, Qt::CaseInsensitive) == 0)
        return English;
    // No valid index: passed on unchecked, it becomes "zh_CN" in fileCode but an empty string in
    // apiCode.
    return -1;
}

QString apiCode(int language)
{
    switch (language) {
    case Chinese:
        return kChineseApiCode;
    case English:
        return kEnglishApiCode;
    default:
        return QString();
    }
}

bool isEnglish()
{
    return GlobalI18n::instance()->language() == English;
}

QString currentApiCode()
{
    // Goes through isEnglish so that an unknown index yields "zh-CN", never apiCode's empty
    // string.
    return apiCode(isEnglish() ? English : Chinese);
}

} // namespace kelto::i18n
