/*
 * Small Lottie animations are generated as text, written to a temporary folder and loaded into a
 * CLottieWidget, whose timing, frame counts, thread starts and pixels are then checked. Rendering
 * runs on a thread of the widget's own, so tests that wait for a frame poll with a time limit
 * instead of reading once. A timer passes the rendered frame on to the front buffer, which is why
 * the pixel checks need the event handling that the polling does. Frame rates are picked to suit
 * each test: 1000 makes frames pass at once, while 1 leaves a long pause in which the state holds
 * still.
 */
#include "CommonWidget/CLottieWidget.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A square of the given colour that moves right over the frames.
QByteArray lottieJson(double frameRate, int frames, int size = 100, const char *colour = "[1, 0.3333, 0, 1]")
{
    // Each arg call fills all places of the lowest marker left, so the order of the calls must
    // follow %1 to %5. With size 100 the layer sits at 50,50 and the rectangle, centred on its own
    // origin, covers the whole 100 x 100 frame. The position is constant, so a pixel check does
    // not depend on which frame is shown.
    return QStringLiteral(R"({"v":"5.7.4","fr":%1,"ip":0,"op":%2,"w":%3,"h":%3,"ddd":0,"assets":[],
      "layers":[{"ddd":0,"ind":1,"ty":4,"sr":1,"ao":0,"ip":0,"op":%2,"st":0,"bm":0,
        "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[%4,%4,0]},"a":{"a":0,"k":[0,0,0]},
              "s":{"a":0,"k":[100,100,100]}},
        "shapes":[{"ty":"gr","it":[
          {"ty":"rc","d":1,"s":{"a":0,"k":[%3,%3]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
          {"ty":"fl","c":{"a":0,"k":%5},"o":{"a":0,"k":100},"r":1},
          {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},
           "r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]}]})")
        .arg(frameRate)
        .arg(frames)
        .arg(size)
        .arg(size / 2)
        .arg(QString::fromLatin1(colour))
        .toUtf8();
}
} // namespace

class TestLottieWidget : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests of this class and removed with its files when the test object goes.
    // Writing a name again replaces the earlier file.
    QTemporaryDir m_dir;

    // Returns the path so that the call can sit inside load. The QFile is closed, and so flushed,
    // when it leaves scope, before load opens the same file.
    QString write(const QString &name, const QByteArray &json)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(json);
        return path;
    }

private slots:
    void loadsTheLoadingAnimation()
    {
        CLottieWidget widget;
        QVERIFY(widget.load(QStringLiteral(":/resource/json/networkLoading.json")));
        QCOMPARE(widget.frameInterval(), 16);
        QVERIFY(widget.totalFrames() > 0);
        // Nothing rendered yet: the first frame is clear, not stale memory.
        const QImage first = widget.frontBuffer();
        QVERIFY(!first.isNull());
        // Walks the image as one run of width times height 32-bit pixels, which needs a format of
        // 4 bytes per pixel, where lines have no padding between them.
        QVERIFY(std::all_of(reinterpret_cast<const QRgb *>(first.constBits()),
                            reinterpret_cast<const QRgb *>(first.constBits()) + first.width() * first.height(),
                            [](QRgb p) { return p == 0; }));
    }

    // The interval is 1000 ms divided by the rate, cut and not rounded: 1000 / 24 = 41.67 gives
    // 41. A rate of 0 must not reach the division.
    void frameInterval_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("interval");
        QTest::newRow("60") << 60.0 << 16;
        QTest::newRow("30") << 30.0 << 33;
        QTest::newRow("24") << 24.0 << 41;
        QTest::newRow("0 falls back to 60") << 0.0 << 16;
    }

    void frameInterval()
    {
        QFETCH(double, rate);
        QFETCH(int, interval);
        CLottieWidget widget;
        QVERIFY(widget.load(write(QStringLiteral("rate.json"), lottieJson(rate, 10))));
        QCOMPARE(widget.frameInterval(), interval);
    }

    void refusedLoads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not lottie") << QByteArray("{\"hello\": 1}");
        QTest::newRow("not json") << QByteArray("<html>");
        // Well-formed data with ip and op both 0, so there is no frame to show; the next row has
        // frames but no area.
        QTest::newRow("zero frames") << lottieJson(30, 0);
        QTest::newRow("zero size") << lottieJson(30, 10, 0);
    }

    // Data that cannot play makes load fail and play do nothing.
    void refusedLoads()
    {
        QFETCH(QByteArray, json);
        CLottieWidget widget;
        // A good animation goes in first, so the failed load must also drop it. If it stayed, play
        // would start it and the checks below would fail.
        QVERIFY(widget.load(write(QStringLiteral("good.json"), lottieJson(30, 10))));
        QVERIFY(!widget.load(write(QStringLiteral("bad.json"), json)));
        widget.play();
        QVERIFY(!widget.isPlaying());
        QCOMPARE(widget.renderThreadStarts(), 0);
    }

    // Unlike a file with unusable content, a file that cannot be read leaves the loaded animation
    // in place, still playable with its 10 frames.
    void missingFileChangesNothing()
    {
        CLottieWidget widget;
        QVERIFY(widget.load(write(QStringLiteral("a.json"), lottieJson(30, 10))));
        QVERIFY(!widget.load(m_dir.filePath(QStringLiteral("missing.json"))));
        QCOMPARE(widget.totalFrames(), quint64(10));
        widget.play();
        QVERIFY(widget.isPlaying());
        widget.stop();
    }

    // Two files with different content are two animations, not one cached model.
    void secondFileIsNotTheFirst()
    {
        CLottieWidget widget;
        QVERIFY(widget.load(write(QStringLiteral("ten.json"), lottieJson(30, 10))));
        QVERIFY(widget.load(write(QStringLiteral("seven.json"), lottieJson(24, 7))));
        // The first file would give 10 frames and 33 ms, so a model kept from it shows in both
        // values.
        QCOMPARE(widget.totalFrames(), quint64(7));
        QCOMPARE(widget.frameInterval(), 41);
    }

    void playRendersAndWrapsOnItsThread()
    {
        CLottieWidget widget;
        widget.resize(100, 100);
        QVERIFY(widget.load(write(QStringLiteral("short.json"), lottieJson(1000, 3))));
        QCOMPARE(widget.frameInterval(), 1);
        widget.play();
        QVERIFY(widget.isPlaying());
        QSet<quint64> seen;
        // The comma expression adds the current frame to the set, then tests its size. Polling may
        // miss a frame, but playback wraps, so the frame comes round again. Three different values
        // could include one out of range, hence the check of the maximum after it.
        QTRY_VERIFY_WITH_TIMEOUT((seen.insert(widget.currentFrame()), seen.size() == 3), 5000);
        QVERIFY(*std::max_element(seen.begin(), seen.end()) < 3);
        // The timer hands the rendered frame to paint.
        QTRY_VERIFY_WITH_TIMEOUT(qAlpha(widget.frontBuffer().pixel(50, 50)) == 255, 5000);
        widget.stop();
        QVERIFY(!widget.isPlaying());
    }

    // A second play rewinds to frame 0 and keeps the running thread. After a stop the thread is
    // gone, so the next play has to start another and the count goes from 1 to 2.
    void playTwiceStartsOneThread()
    {
        CLottieWidget widget;
        QVERIFY(widget.load(write(QStringLiteral("slow.json"), lottieJson(1, 100))));
        widget.play();
        QTRY_VERIFY_WITH_TIMEOUT(widget.currentFrame() == 1, 5000); // then sleeps for a second
        widget.play();
        QCOMPARE(widget.currentFrame(), quint64(0));
        QCOMPARE(widget.renderThreadStarts(), 1);
        widget.stop();
        widget.play();
        QCOMPARE(widget.renderThreadStarts(), 2);
        widget.stop();
    }

    // stop is called once with no animation loaded and once with one that was never played;
    // neither has a thread to join.
    void stopWithoutPlayDoesNothing()
    {
        CLottieWidget widget;
        widget.stop();
        QVERIFY(widget.load(write(QStringLiteral("a.json"), lottieJson(30, 10))));
        widget.stop();
        QVERIFY(!widget.isPlaying());
    }

    // The render thread never loses its animation to a load.
    void loadWhilePlaying()
    {
        CLottieWidget widget;
        QVERIFY(widget.load(write(QStringLiteral("fast.json"), lottieJson(1000, 5))));
        widget.play();
        for (int i = 0; i < 20; ++i) {
            // The loads alternate between 4 and 5 frames. Going from 5 to 4 while frame 4 is
            // current would leave an index past the end, so the frame must be brought into range
            // before load returns.
            QVERIFY(widget.load(write(QStringLiteral("other%1.json").arg(i % 2), lottieJson(1000, 4 + i % 2))));
            QVERIFY(widget.isPlaying());
            QVERIFY(widget.currentFrame() < widget.totalFrames());
        }
        // Valid JSON that holds no animation: a failed load also ends the playback that was
        // running.
        QVERIFY(!widget.load(write(QStringLiteral("broken.json"), "{}")));
        QVERIFY(!widget.isPlaying());
    }

    void destroyWhilePlayingJoinsTheThread()
    {
        auto *widget = new CLottieWidget;
        QVERIFY(widget->load(write(QStringLiteral("fast.json"), lottieJson(1000, 5))));
        widget->play();
        // Waiting for a later frame proves that the thread is really rendering when the widget is
        // deleted.
        QTRY_VERIFY_WITH_TIMEOUT(widget->currentFrame() > 0, 5000);
        delete widget; // a running std::thread here would terminate the process
    }

    void letterBoxedInAnotherAspect()
    {
        CLottieWidget widget;
        widget.resize(200, 100);
        QVERIFY(widget.load(write(QStringLiteral("square.json"), lottieJson(1000, 2))));
        widget.play();
        QTRY_VERIFY_WITH_TIMEOUT(qAlpha(widget.frontBuffer().pixel(50, 50)) == 255, 5000);
        // The last frame stays in the front buffer after stop, so the grab below still has it to
        // paint.
        widget.stop();
        const QImage shot = widget.grab().toImage();
        // The 100 x 100 frame is centred: bands of 50 px on either side stay empty.
        const QColor accent(0xFF, 0x55, 0x00);
        // Allows a difference of up to 7 in each channel for rounding in the renderer; 0.3333 of
        // 255 is about 85, which is 0x55.
        auto isAccent = [&](int x, int y) {
            const QColor c(shot.pixel(x, y));
            return std::abs(c.red() - accent.red()) < 8 && std::abs(c.green() - accent.green()) < 8
                && std::abs(c.blue() - accent.blue()) < 8;
        };
        // The picture spans x from 50 to 149. The samples lie about 5 px inside and outside both
        // edges, clear of smoothing at the border.
        QVERIFY(isAccent(55, 50));
        QVERIFY(isAccent(100, 50));
        QVERIFY(isAccent(144, 50));
        QVERIFY(!isAccent(45, 50));
        QVERIFY(!isAccent(155, 50));
    }
};

// Supplies a main with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLottieWidget)
#include "tst_lottiewidget.moc"
