#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class COkCancelButton;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The animated hint over the main window that shows how to drag tiles; it
// loops until its confirm button is pressed. Its owner closes it.
class CGameSortGuideGIFWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGameSortGuideGIFWidget(QWidget *parent = nullptr);

    void setFrames(const QStringList &paths);
    void start(int intervalMs);

    int frameIndex() const { return m_frameIndex; }
    QStringList frames() const { return m_frames; }
    COkCancelButton *okButton() const { return m_okButton; }
    const QTimer &frameTimer() const { return m_frameTimer; }

signals:
    void signalClicked();

public slots:
    void slotNextFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::CDpiPixmapWidget *m_frameView;
    QStringList m_frames;
    int m_frameIndex = 0;
    QTimer m_frameTimer;
    QLabel *m_textLabel;
    COkCancelButton *m_okButton;
};
