#include "CommonWidget/CLottieWidget.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPainter>

#include <rlottie.h>

#include <chrono>

namespace {
constexpr double kFallbackFrameRate = 60.0;
constexpr auto kIdleSleep = std::chrono::milliseconds(10);

QImage blankFrame(const QSize &size)
{
    // Transparent from the start, so nothing shows before the first render.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

CLottieWidget::CLottieWidget(QWidget *parent)
    : QWidget(parent)
    , m_frameTimer(new QTimer(this))
{
    connect(m_frameTimer, &QTimer::timeout, this, &CLottieWidget::slotOnFrameTimeout);
}

CLottieWidget::~CLottieWidget()
{
    stop();
}

bool CLottieWidget::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray json = file.readAll();
    file.close();

    // The render thread reads the animation without a lock; it must be gone
    // before the animation is replaced.
    const bool wasPlaying = m_running.load();
    stop();

    // rlottie's model cache answers by key alone, so the key carries the
    // content's hash: a second, different file must not get the first model.
    const std::string key = "qt_lottie:"
        + QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex().toStdString();
    m_animation = rlottie::Animation::loadFromData(json.toStdString(), key, std::string(), true);
    m_totalFrames = 0;

    if (!m_animation)
        return false;
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    const size_t frames = m_animation->totalFrame();
    if (width == 0 || height == 0 || frames == 0) {
        // Nothing to render and no frame to wrap to.
        m_animation.reset();
        return false;
    }

    m_totalFrames = frames;
    const QSize size{int(width), int(height)};
    m_frontBuffer = blankFrame(size);
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        m_backBuffer = blankFrame(size);
    }
    const double rate = m_animation->frameRate() > 0.0 ? m_animation->frameRate() : kFallbackFrameRate;
    m_frameIntervalMs = int(1000.0 / rate);
    update();
    if (wasPlaying)
        play();
    return true;
}

void CLottieWidget::play()
{
    m_currentFrame.store(0);
    if (m_running.load() || !m_animation)
        return;
    m_running.store(true);
    ++m_threadStarts;
    m_renderThread = std::thread(&CLottieWidget::renderLoop, this);
    m_frameTimer->start(m_frameIntervalMs);
}

void CLottieWidget::stop()
{
    m_running.store(false);
    if (m_renderThread.joinable())
        m_renderThread.join();
    m_frameTimer->stop();
}

void CLottieWidget::renderLoop()
{
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    while (m_running.load()) {
        if (!m_animation || m_totalFrames == 0) {
            std::this_thread::sleep_for(kIdleSleep);
            continue;
        }
        const std::uint64_t frame = m_currentFrame.load();
        // Only this thread assigns the back buffer while playing, so reading
        // its size without the lock is safe.
        QImage image = blankFrame(m_backBuffer.size());
        rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), size_t(image.width()),
                                 size_t(image.height()), size_t(image.bytesPerLine()));
        m_animation->renderSync(size_t(frame), surface, true);
        {
            std::lock_guard<std::mutex> lock(m_bufferMutex);
            m_backBuffer = image;
        }
        m_currentFrame.store((frame + 1) % m_totalFrames);

        // Whole milliseconds since t0; a slow frame is followed at once.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0);
        const auto interval = std::chrono::milliseconds(m_frameIntervalMs);
        if (interval > elapsed)
            std::this_thread::sleep_until(t0 + interval);
        t0 = Clock::now();
    }
}

void CLottieWidget::slotOnFrameTimeout()
{
    if (!m_running.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        if (!m_backBuffer.isNull())
            m_frontBuffer = m_backBuffer;
    }
    update();
}

void CLottieWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_frontBuffer.isNull())
        return;
    const QImage scaled = m_frontBuffer.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRectF target(rect().x() + (width() - scaled.width()) * 0.5,
                        rect().y() + (height() - scaled.height()) * 0.5, scaled.width(), scaled.height());
    painter.drawImage(target, scaled);
}
