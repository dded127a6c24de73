#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The catalogue loading animation: a few still frames in the page's language,
// shown one after another.
class CDeviceGIFWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceGIFWidget(QWidget *parent = nullptr);

    void setFrames(const QStringList &paths);
    void start(int intervalMs);

    QStringList frames() const { return framePaths; }
    int frameIndex() const { return index; }
    bool isTimerActive() const { return timer.isActive(); }

public slots:
    void slotNextFrame();

private:
    kelto::widgets::CDpiPixmapWidget *picture = nullptr;
    QStringList framePaths;
    int index = 0;
    QTimer timer;
};
