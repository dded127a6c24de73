#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class CErrorRetryButton;
class CTextScrollWidget;
class CUpdateButton;
class QLabel;
class QToolButton;

// The update dialog: lists the waiting packages, downloads them one after
// another in package-id order, stages each only once its signature verifies
// (SettingsPage/UpdateStaging.h), and then either starts the program's
// installer or restarts the program so that the staged plug-ins are
// installed at the next start. Any failure shows the failed view with a
// retry. GUI thread only.
class CAppUpdateWidget : public QWidget
{
    Q_OBJECT
public:
    // The dialog's progress value: a percentage, or one of these.
    static constexpr int kNoBar = -1;
    static constexpr int kFailed = 255;

    explicit CAppUpdateWidget(QWidget *parent = nullptr);

    void setUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);

    int progress() const { return m_progress; }
    bool isFailed() const { return m_failed; }
    QString failedId() const { return m_failedId; }
    QStringList queue() const { return m_queue; }
    int currentIndex() const { return m_currentIndex; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }
    CUpdateButton *remindLaterButton() const { return m_remindLaterButton; }
    CUpdateButton *updateNowButton() const { return m_updateNowButton; }
    CUpdateButton *finishButton() const { return m_finishButton; }
    CErrorRetryButton *retryButton() const { return m_retryButton; }
    QToolButton *closeButton() const { return m_closeButton; }

    void beginUpdate();
    void install();

signals:
    void signalClose();

public slots:
    void slotOnUpdateBtnClicked();
    void slotOnRetryBtnClicked();
    void slotOnDownloadFileReply(QByteArray file);
    void slotOnDownloadFileProgress(qlonglong received, qlonglong total);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startDownload();
    void downloadNext();
    void requestDownload(const SoftwareUpdateInfo &record);
    void showDownloadFailed();
    void writeVersionInfo();
    void onClose();
    void setStatusStyle(bool red);

    QLabel *m_titleLabel;
    QToolButton *m_closeButton;
    QLabel *m_topTip;
    CTextScrollWidget *m_versionList;
    QLabel *m_bottomTip;
    QLabel *m_statusLabel;
    QLabel *m_progressLabel;
    CErrorRetryButton *m_retryButton;
    CUpdateButton *m_remindLaterButton;
    CUpdateButton *m_updateNowButton;
    CUpdateButton *m_finishButton;

    int m_progress = kNoBar;
    QMap<QString, SoftwareUpdateInfo> m_updates;
    QStringList m_queue;
    int m_currentIndex = 0;
    bool m_failed = false;
    QString m_failedId;
    bool m_downloading = false; // a request is out; its reply alone may move the queue
};
