#pragma once

#include <QString>
#include <QStringList>

// The "-language" option of the command line ("--language" too, the name in
// any letter case, the value as the next argument or after "=").
namespace kelto::app {

struct CommandLineLanguage
{
    enum class Outcome { Absent, MissingValue, InvalidValue, Valid };
    Outcome outcome = Outcome::Absent;
    int language = -1; // a kelto::i18n::Language; only when Valid
    QString rawValue;  // as written, for the warning of an invalid value
};

// Parses the arguments after the first (the program); only the first
// occurrence of the option counts.
CommandLineLanguage parseCommandLineLanguage(const QStringList &arguments);

} // namespace kelto::app
