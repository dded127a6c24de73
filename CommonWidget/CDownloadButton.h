#pragma once

#include <QWidget>

class QLabel;

// The five-state button of the plug-in download dialog (144 x 36). States
// RetryQuery and RetryDownload look the same; the click reports which one,
// so the owner knows what to retry. It emits the current
// state on a left press while clicks are enabled, and shows no hover or
// pressed look. Every transition is the owner's.
class CDownloadButton : public QWidget
{
    Q_OBJECT
public:
    // signalClicked and getState carry these as ints.
    enum State {
        Download = 0,      // a download is offered
        Downloading = 1,
        Finished = 2,
        RetryQuery = 3,    // the information query failed
        RetryDownload = 4, // the file download failed
    };

    explicit CDownloadButton(QWidget *parent = nullptr);

    int getState() const;
    void setStateDownload();
    void setStateDownloading();
    void setStateFinish();
    void setStateRetryQuery();
    void setStateRetryDownload();
    void setClickEnabled(bool enabled);

signals:
    void signalClicked(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyState(int state, const QString &widgetSheet, const QString &textKey, const QString &labelSheet);

    QString m_defaultSheet;
    QString m_processSheet;
    QString m_retrySheet;
    QString m_normalLabelSheet;
    QString m_dimmedLabelSheet;
    QString m_retryLabelSheet;
    int m_state = Download;
    bool m_clickEnabled = false;
    QLabel *m_label;
};
