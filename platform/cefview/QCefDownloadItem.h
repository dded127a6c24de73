#pragma once

#include <QString>

// A download the page asked for. The engine never stores downloads itself;
// the view's hooks decide what to do with the address.
class QCefDownloadItem
{
public:
    QCefDownloadItem(const QString &url, const QString &suggestedFileName, bool cancelled)
        : m_url(url), m_suggestedFileName(suggestedFileName), m_cancelled(cancelled) {}

    QString url() const { return m_url; }
    QString suggestedFileName() const { return m_suggestedFileName; }
    bool isCanceled() const { return m_cancelled; }

private:
    QString m_url;
    QString m_suggestedFileName;
    bool m_cancelled = false;
};
