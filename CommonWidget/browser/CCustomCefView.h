#pragma once

#include "platform/cefview/QCefView.h"

#include <QJsonObject>
#include <QString>
#include <QVariantList>

// The program's browser view: knows when its page is ready, sends JSON
// messages into the page (onKELTOLUMRAMessage), answers the page's
// "requestData" call, keeps new windows in this view, opens no popups, and
// hands http(s) downloads to the system browser.
class CCustomCefView : public QCefView
{
    Q_OBJECT
public:
    CCustomCefView(const QString &url, const QCefSetting *setting, QWidget *parent = nullptr,
                   Qt::WindowFlags f = Qt::WindowFlags());

    void navigate();
    void setUrl(const QString &url) { this->url = url; }
    void reload();
    // Dropped, with a warning, while no page has finished loading.
    void sendMessage(const QJsonObject &message);

    bool isPageLoaded() const { return pageLoaded; }

public slots:
    void onInvokeMethodSlot(int browserId, qint64 frameId, const QString &method,
                            const QVariantList &arguments);

protected:
    QCefView *onNewBrowser(qint64 sourceFrameId, const QString &url) override;
    bool onNewPopup(qint64 sourceFrameId, const QString &url) override;
    void onNewDownloadItem(const QSharedPointer<QCefDownloadItem> &item,
                           const QString &suggestedName) override;
    void onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem> &item) override;

private:
    void onLoadingStateChanged(int browserId, bool isLoading, bool canGoBack, bool canGoForward);

    QString url;
    bool pageLoaded = false;
};
