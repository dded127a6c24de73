#pragma once

// Plays a Lottie (JSON) animation. Frames are rendered by rlottie on a thread
// of this widget's own, one thread per play-to-stop span; a GUI timer brings
// the newest frame to the screen. load, play and stop belong to the GUI thread.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace rlottie {
class Animation;
}

class CLottieWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CLottieWidget(QWidget *parent = nullptr);
    ~CLottieWidget() override;

    // True when the animation is ready to play. A widget that is playing is
    // stopped first (the render thread must not lose its animation), and plays
    // the new animation when it loads.
    bool load(const QString &path);
    // From frame 0; while playing, restarts without a second thread.
    void play();
    // Stops and waits for the render thread to end.
    void stop();

    bool isPlaying() const { return m_running.load(); }
    int frameInterval() const { return m_frameIntervalMs; }
    quint64 totalFrames() const { return m_totalFrames; }
    quint64 currentFrame() const { return m_currentFrame.load(); }
    // How many render threads this widget has started, for diagnostics.
    int renderThreadStarts() const { return m_threadStarts; }
    // The frame that paint shows.
    QImage frontBuffer() const { return m_frontBuffer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotOnFrameTimeout();

private:
    void renderLoop();

    std::unique_ptr<rlottie::Animation> m_animation;
    QImage m_frontBuffer;
    QImage m_backBuffer;
    std::mutex m_bufferMutex;
    std::atomic<bool> m_running{false};
    std::thread m_renderThread;
    std::atomic<std::uint64_t> m_currentFrame{0};
    std::uint64_t m_totalFrames = 0;
    int m_frameIntervalMs = 16;
    QTimer *m_frameTimer = nullptr;
    int m_threadStarts = 0;
};
