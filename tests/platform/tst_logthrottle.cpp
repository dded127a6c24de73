// The throttle of warnings that others can cause: one line per key and
// window, the count of the rest when the window ends, a bound on keys.
#include "platform/LogThrottle.h"

#include <QtTest>

using kelto::platform::LogThrottle;

class TestLogThrottle : public QObject
{
    Q_OBJECT

    qint64 m_now = 0;
    QStringList m_lines;

    void attach(LogThrottle &throttle)
    {
        throttle.setClock([this] { return m_now; });
        throttle.setWriter([this](const QString &line) { m_lines << line; });
    }

private slots:
    void init()
    {
        m_now = 0;
        m_lines.clear();
    }

    void oneLinePerKeyAndWindowThenTheCount()
    {
        LogThrottle throttle("%1 more refused from %2");
        attach(throttle);
        for (int i = 0; i < 1000; ++i) {
            m_now = i * 10; // ten seconds of flooding
            throttle.warn("10.0.0.9", QString("refused from 10.0.0.9 (#%1)").arg(i));
        }
        throttle.warn("10.0.0.7", "refused from 10.0.0.7");
        QCOMPARE(m_lines, (QStringList{"refused from 10.0.0.9 (#0)", "refused from 10.0.0.7"}));

        // The window is not over yet: nothing more.
        throttle.flushExpired();
        QCOMPARE(m_lines.size(), 2);
        m_now = LogThrottle::kWindowMs;
        throttle.flushExpired();
        QCOMPARE(m_lines.size(), 3);
        QCOMPARE(m_lines.last(), QString("refused from 10.0.0.9 (#999), 999 more refused from 10.0.0.9"));

        // The count opened a new window: a flood that goes on costs one line
        // a minute; a key quiet for a window is forgotten and said at once
        // when it comes back.
        throttle.warn("10.0.0.9", "again");
        QCOMPARE(m_lines.size(), 3);
        m_now = 2 * LogThrottle::kWindowMs;
        throttle.flushExpired();
        QCOMPARE(m_lines.last(), QString("again, 1 more refused from 10.0.0.9"));
        m_now = 4 * LogThrottle::kWindowMs;
        throttle.flushExpired();
        throttle.warn("10.0.0.9", "back");
        QCOMPARE(m_lines.last(), QString("back"));
        QCOMPARE(m_lines.size(), 5);
    }

    void manyKeysShareOneEntry()
    {
        LogThrottle throttle("%1 more refused from %2");
        attach(throttle);
        for (int i = 0; i < 10 * LogThrottle::kMaxKeys; ++i)
            throttle.warn(QString("fd00::%1").arg(i, 0, 16), "refused");
        QCOMPARE(m_lines.size(), LogThrottle::kMaxKeys);
        m_now = LogThrottle::kWindowMs;
        throttle.flushExpired();
        QCOMPARE(m_lines.size(), LogThrottle::kMaxKeys + 1);
        QCOMPARE(m_lines.last(),
                 QString("refused, %1 more refused from other addresses").arg(9 * LogThrottle::kMaxKeys));
    }

    void theTimerWritesTheCount()
    {
        LogThrottle throttle("%1 more from %2");
        throttle.setWindow(50);
        QStringList lines;
        throttle.setWriter([&](const QString &line) { lines << line; });
        throttle.warn("pipe", "lost");
        throttle.warn("pipe", "lost");
        QTRY_COMPARE(lines, (QStringList{"lost", "lost, 1 more from pipe"}));
    }
};

QTEST_GUILESS_MAIN(TestLogThrottle)
#include "tst_logthrottle.moc"
