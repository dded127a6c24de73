/*
 * Turns the stored switches into dashed engine arguments, plain ones before those with values.
 */
#include "platform/cefview/QCefConfig.h"

QStringList QCefConfig::engineArguments() const
{
    QStringList args;
    for (const QString &s : m_switches)
        args.append("--" + s);
    for (const auto &s : m_switchesWithValue)
        args.append("--" + s.first + "=" + s.second);
    return args;
}
