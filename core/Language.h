#pragma once

#include <QString>

// The interface languages by index, as GlobalI18n::language() gives it, and
// the two ways the program spells them: the file code of language.ini, the
// packs and the command line, and the API code of the maker's services.
namespace kelto::i18n {

enum Language : int {
    Chinese = 0, // Simplified Chinese
    English = 1,
};

// "zh_CN" or "en_US". An index that names no language gets Chinese's code,
// so a stray index still finds a pack.
QString fileCode(int language);
// The language a file code names, in any letter case; -1 for anything else.
int fromFileCode(const QString &code);

// "zh-CN" or "en-US"; empty for an index that names no language.
QString apiCode(int language);

// Questions about the running program's language (creates GlobalI18n).
bool isEnglish();
// English's API code when the interface is English, Chinese's otherwise.
QString currentApiCode();

} // namespace kelto::i18n
