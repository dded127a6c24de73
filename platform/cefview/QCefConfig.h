#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Settings of the browser engine, handed to QCefContext once before any view
// exists.
class QCefConfig
{
public:
    void setUserAgent(const QString &agent) { m_userAgent = agent; }
    QString userAgent() const { return m_userAgent; }

    void setLogLevel(int level) { m_logLevel = level; }
    int logLevel() const { return m_logLevel; }

    // Name of the script object through which pages call the program.
    void setBridgeObjectName(const QString &name) { m_bridgeObjectName = name; }
    QString bridgeObjectName() const { return m_bridgeObjectName; }

    void setBuiltinSchemeName(const QString &name) { m_builtinSchemeName = name; }
    QString builtinSchemeName() const { return m_builtinSchemeName; }

    // Kept for the program's configuration; this engine always composites
    // off screen into the widget.
    void setWindowlessRenderingEnabled(bool enabled) { m_windowless = enabled; }
    bool windowlessRenderingEnabled() const { return m_windowless; }

    // Engine command-line switches, without leading dashes.
    void addCommandLineSwitch(const QString &name) { m_switches.append(name); }
    void addCommandLineSwitchWithValue(const QString &name, const QString &value)
    {
        m_switchesWithValue.append({name, value});
    }
    QStringList commandLineSwitches() const { return m_switches; }
    QList<QPair<QString, QString>> commandLineSwitchesWithValue() const { return m_switchesWithValue; }

    // "--name" and "--name=value" in the order added.
    QStringList engineArguments() const;

private:
    QString m_userAgent;
    int m_logLevel = 0;
    QString m_bridgeObjectName;
    QString m_builtinSchemeName;
    bool m_windowless = false;
    QStringList m_switches;
    QList<QPair<QString, QString>> m_switchesWithValue;
};
