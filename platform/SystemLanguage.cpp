#include "platform/SystemLanguage.h"

#include <QAtomicInt>
#include <QLocale>
#include <QStringList>

namespace kelto::platform {

namespace {
QAtomicInt g_override(-1);
}

bool systemUiLanguageIsChinese()
{
    const int forced = g_override.loadAcquire();
    if (forced >= 0)
        return forced == 1;
    // The interface language is the first of the locale's UI languages
    // (LANGUAGE before LANG); any Chinese region or script counts.
    const QLocale system = QLocale::system();
    const QStringList uiLanguages = system.uiLanguages();
    const QLocale first = uiLanguages.isEmpty() ? system : QLocale(uiLanguages.first());
    return first.language() == QLocale::Chinese;
}

void setSystemUiLanguageChineseForTesting(int chinese)
{
    g_override.storeRelease(chinese < 0 ? -1 : (chinese ? 1 : 0));
}

} // namespace kelto::platform
