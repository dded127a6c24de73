// The news carousel: the built-in picture until all news pictures arrived,
// then the built-in picture followed by the news in turn, one per interval;
// a dot selects a picture and restarts the interval; a press opens the shown
// picture's page; any failure keeps the built-in picture.
#include "HomePage/CNewsWidget.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/HomePage/HomePageTestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>

using kelto::test::ScriptedReply;

namespace {

// Used both to script the reply and to find the request the widget sent, so it has to equal the
// path the widget asks for.
const QString kColumnPath = QStringLiteral("/mobile/v1/columnContent/getEffectiveContentByCode");

QByteArray png(const QColor &colour)
{
    return kelto::test::pngBytes(8, 8, colour);
}

// Indexed from 0, while the carousel counts the built-in picture as 0: kColours[1] belongs to the
// picture shown at index 2.
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue};

// Three news whose pictures are red, green and blue; the second has no page.
void serveNews(HomePageTestEnv &env, const QByteArray &secondPicture = png(kColours[1]))
{
    QJsonArray list;
    for (int i = 0; i < 3; ++i) {
        // The second entry keeps its place in the list with an empty page address, so the carousel
        // must show its picture without making it clickable.
        list.append(QJsonObject{{"imageUrl", env.server.url(QString("/news/%1.png").arg(i))},
                                {"pageUrl", i == 1 ? QString() : env.server.url(QString("/page/%1").arg(i))}});
        env.server.setReply("GET", QString("/news/%1.png").arg(i),
                            ScriptedReply::bytes(i == 1 ? secondPicture : png(kColours[i]), "image/png"));
    }
    env.server.setReply("GET", kColumnPath,
                        ScriptedReply::json(QJsonDocument(QJsonObject{{"content", QJsonObject{{"list", list}}}}).toJson()));
}

QColor shownColour(const CNewsWidget &widget)
{
    // Every news picture has one colour throughout, so a single pixel tells which one is shown.
    return widget.currentPixmap().toImage().pixelColor(4, 4);
}

int wideDot(const CNewsWidget &widget)
{
    // The selected dot is recognised by its size alone. The result is -1 when no dot is wide and
    // -2 when several are, so neither can pass for a valid index.
    int wide = -1;
    for (int i = 0; i < widget.dots().size(); ++i) {
        if (widget.dots().at(i)->size() == QSize(29, 6)) {
            if (wide != -1)
                return -2; // two wide dots
            wide = i;
        }
    }
    return wide;
}

} // namespace

class TestNewsWidget : public QObject
{
    Q_OBJECT

private slots:
    void rotatesBuiltInThenNews()
    {
        HomePageTestEnv env;
        serveNews(env);
        CNewsWidget widget;
        // Set before the news arrive, so the timer has to start with this interval and not with
        // the default one.
        widget.setRotateInterval(40);
        // The event loop has not run yet, so no request can have reached the server.
        QCOMPARE(env.server.requestsTo(kColumnPath).size(), 0);
        QVERIFY(QTest::qWaitFor([&] { return widget.interactive(); }, 10000));
        QCOMPARE(env.server.requestsTo(kColumnPath).first().query.queryItemValue("code"),
                 QString("KELTOLUMRA_News_CN"));
        QVERIFY(widget.newsMode());
        QCOMPARE(widget.dots().size(), 4);
        QCOMPARE(wideDot(widget), 0);
        // The index stays -1 until the first step, although the first dot is already wide. That
        // step therefore goes to 0, the built-in picture again, and not to news 1.
        QCOMPARE(widget.currentIndex(), -1);
        QCOMPARE(widget.rotateTimer()->interval(), 40);
        QVERIFY(widget.rotateTimer()->isActive());

        // Built-in, news 1, news 2, news 3, built-in, news 1 ...
        const QImage builtIn = widget.currentPixmap().toImage();
        QList<int> order;
        QList<QColor> colours;
        // The steps are called directly and no event loop runs in between, so the 40 ms timer
        // cannot add steps of its own.
        for (int step = 0; step < 6; ++step) {
            widget.slotOnTimeout();
            order << widget.currentIndex();
            QCOMPARE(wideDot(widget), widget.currentIndex());
            colours << shownColour(widget);
        }
        QCOMPARE(order, QList<int>({0, 1, 2, 3, 0, 1}));
        // Steps 1 to 3 show the three news in the order of the reply. Step 5 comes after the wrap
        // from index 3 to 0 and must show news 1 again.
        QCOMPARE(colours.mid(1, 3), QList<QColor>({kColours[0], kColours[1], kColours[2]}));
        QCOMPARE(colours.at(1), colours.at(5));
        QVERIFY(widget.currentPixmap().toImage() != builtIn);

        // The timer drives the same steps by itself.
        const int before = widget.currentIndex();
        QVERIFY(QTest::qWaitFor([&] { return widget.currentIndex() != before; }, 5000));
    }

    void dotSelectsAndRestartsTheInterval()
    {
        HomePageTestEnv env;
        serveNews(env);
        CNewsWidget widget;
        QVERIFY(QTest::qWaitFor([&] { return widget.newsMode(); }, 10000));
        // Stopped first, so that the active timer further down can come only from the click.
        widget.rotateTimer()->stop();
        widget.dots().at(2)->click(); // the third dot: news picture 2
        QCOMPARE(widget.currentIndex(), 2);
        QCOMPARE(shownColour(widget), kColours[1]);
        QCOMPARE(wideDot(widget), 2);
        QVERIFY(widget.rotateTimer()->isActive());
        QCOMPARE(widget.rotateTimer()->interval(), CNewsWidget::kRotateIntervalMs);
        // The rotation goes on from the selected picture: 2 is followed by 3.
        widget.slotOnTimeout();
        QCOMPARE(widget.currentIndex(), 3);
    }

    void pressOpensTheShownPage()
    {
        HomePageTestEnv env;
        serveNews(env);
        CNewsWidget widget;
        // A fixed size makes the press positions meaningful: at a height of 314, y = 296 falls on
        // the row of dots and y = 100 on the picture.
        widget.resize(547, 314);
        QVERIFY(QTest::qWaitFor([&] { return widget.newsMode(); }, 10000));
        // With the timer off, only the explicit steps change the picture, so each press meets the
        // one named beside it.
        widget.rotateTimer()->stop();
        widget.slotOnTimeout(); // built-in (Chinese): the shop page
        widget.slotOnTimeout(); // news 1
        hover(&widget, true);
        QCOMPARE(widget.cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(200, 100));
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(200, 296)); // on the dots: nothing
        widget.slotOnTimeout(); // news 2, no page
        QCOMPARE(widget.linkAt(QPoint(200, 100)), QString());
        // The pointer has to enter again for the new picture; without a page the hand must give
        // way to the arrow.
        hover(&widget, true);
        QCOMPARE(widget.cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(200, 100));
        // Three presses, one page: the press on the dots and the one on the picture without a page
        // add nothing.
        QCOMPARE(env.browser.opened.size(), 1);
        QCOMPARE(env.browser.opened.first().toString(), env.server.url("/page/0"));
        // From index 2 this step goes to 3, and the next one wraps to 0.
        widget.slotOnTimeout();
        widget.slotOnTimeout(); // the built-in picture again
        QCOMPARE(widget.linkAt(QPoint(200, 100)), widget.defaultLink());
        QVERIFY(!widget.defaultLink().isEmpty());
    }

    void failureKeepsTheBuiltInPicture_data()
    {
        QTest::addColumn<bool>("columnFails");
        QTest::addColumn<QByteArray>("secondPicture");
        QTest::newRow("no news") << true << QByteArray();
        // An empty picture with a working column stands for a picture the server does not have;
        // the test body turns it into a not-found reply.
        QTest::newRow("a picture fails") << false << QByteArray();
        QTest::newRow("a picture is no picture") << false << QByteArray("not a picture");
    }
    void failureKeepsTheBuiltInPicture()
    {
        QFETCH(bool, columnFails);
        QFETCH(QByteArray, secondPicture);
        HomePageTestEnv env;
        serveNews(env, secondPicture);
        if (columnFails)
            env.server.setReply("GET", kColumnPath, ScriptedReply::notFound());
        if (!columnFails && secondPicture.isEmpty())
            env.server.setReply("GET", "/news/1.png", ScriptedReply::notFound());
        // Connected before the widget exists, so no step of the batch can be missed.
        QSignalSpy steps(HttpApiHelper::instance(), &HttpApiHelper::signalGetNewsImageBatchReply);
        CNewsWidget widget;
        const QImage builtIn = widget.currentPixmap().toImage();
        QVERIFY(!builtIn.isNull());
        // The widget accepts presses only after the request has ended, whether it succeeded or
        // not. Until then even the built-in picture has no link.
        QVERIFY(!widget.interactive());
        QCOMPARE(widget.linkAt(QPoint(10, 10)), QString()); // presses wait for the request
        QVERIFY(QTest::qWaitFor([&] { return widget.interactive(); }, 10000));
        // Any further step of the batch must change nothing.
        if (columnFails)
            QTest::qWait(50);
        else
            QTRY_VERIFY_WITH_TIMEOUT(batchEnded(steps), 10000);
        // One failed picture discards the whole batch, also the pictures that arrived intact: no
        // dots, no rotation.
        QVERIFY(!widget.newsMode());
        QVERIFY(widget.dots().isEmpty());
        QVERIFY(!widget.rotateTimer()->isActive());
        QCOMPARE(widget.currentPixmap().toImage(), builtIn);
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(env.browser.opened.size(), 1); // the Chinese picture's shop page
    }

    void englishBuiltInPictureOpensNothing()
    {
        // The argument 1 selects English here: the request asks for the _EN column, and the
        // built-in picture has no page. The other tests use the default and get the _CN column.
        HomePageTestEnv env(1);
        env.server.setReply("GET", kColumnPath, ScriptedReply::notFound());
        CNewsWidget widget;
        QVERIFY(QTest::qWaitFor([&] { return widget.interactive(); }, 10000));
        QCOMPARE(env.server.requestsTo(kColumnPath).first().query.queryItemValue("code"),
                 QString("KELTOLUMRA_News_EN"));
        QCOMPARE(widget.defaultLink(), QString());
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(env.browser.opened.isEmpty());
        // The picture is still there; only its link is missing.
        QVERIFY(!widget.currentPixmap().isNull());
    }
};

QTEST_MAIN(TestNewsWidget)
#include "tst_newswidget.moc"
