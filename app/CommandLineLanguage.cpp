/*
 * Turns the argument list into one of four outcomes and reports nothing itself. The parser walks
 * the arguments until one matches the option in either form, then hands the raw text to one shared
 * conversion, so both forms accept the same values.
 */
#include "app/CommandLineLanguage.h"

#include "core/Language.h"

namespace kelto::app {

namespace {
const QString kOptionWord = QStringLiteral("language");

bool isOptionName(const QString &text)
{
    return text.compare("-" + kOptionWord, Qt::CaseInsensitive) == 0
        || text.compare("--" + kOptionWord, Qt::CaseInsensitive) == 0;
}

bool hasOptionPrefix(const QString &argument)
{
    return argument.startsWith("-" + kOptionWord + "=", Qt::CaseInsensitive)
        || argument.startsWith("--" + kOptionWord + "=", Qt::CaseInsensitive);
}

CommandLineLanguage withValue(const QString &raw)
{
    CommandLineLanguage result;
    result.rawValue = raw;
    const QString value = raw.trimmed().toLower().replace('-', '_');
    // Bare zh and en are matched here; other text goes to fromFileCode, where a negative result
    // counts as unknown. For example, "zh-CN" is looked up as zh_cn, while rawValue keeps it as
    // typed.
    const int language = value == "zh"   ? kelto::i18n::Chinese
                         : value == "en" ? kelto::i18n::English
                                         : kelto::i18n::fromFileCode(value);
    if (language >= 0) {
        result.outcome = CommandLineLanguage::Outcome::Valid;
        result.language = language;
    } else {
        result.outcome = CommandLineLanguage::Outcome::InvalidValue;
    }
    return result;
}
} // namespace

CommandLineLanguage parseCommandLineLanguage(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (isOptionName(argument)) {
            // A dash marks the next option, so "-language --restart" gives MissingValue instead of
            // taking --restart as a language.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()
                || arguments.at(i + 1).startsWith('-')) {
                CommandLineLanguage missing;
                missing.outcome = CommandLineLanguage::Outcome::MissingValue;
                return missing;
            }
            return withValue(arguments.at(i + 1));
        }
        if (hasOptionPrefix(argument))
            return withValue(argument.mid(argument.indexOf('=') + 1));
    }
    return {};
}

} // namespace kelto::app
