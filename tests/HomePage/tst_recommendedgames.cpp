// Recommended games from the stand-in server: one tile per listed game once
// every picture arrived; the built-in list after any failure, a picture that
// does not decode included; a page address opens only when it is a web page.
#include "HomePage/CRecommendedGameWidget.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/HomePage/HomePageTestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using kelto::test::ScriptedReply;

namespace {

// The same address as for the news; the scripted reply alone decides what the list receives.
const QString kColumnPath = QStringLiteral("/mobile/v1/columnContent/getEffectiveContentByCode");

// The size is free so that a test can tell pictures apart by their width.
QByteArray png(int w, int h)
{
    return kelto::test::pngBytes(w, h, Qt::darkCyan);
}

// A column reply of n games, pictures at /pics/<i>.png.
QByteArray column(const QString &base, int n, int total, const QString &pagePrefix = QString())
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"name", QString("Game %1").arg(i)},
                                {"imageUrl", base + QString("/pics/%1.png").arg(i)},
                                {"pageUrl", (pagePrefix.isEmpty() ? base : pagePrefix) + QString("/page/%1").arg(i)}});
    return QJsonDocument(QJsonObject{{"status", 200}, {"content", QJsonObject{{"total", total}, {"list", list}}}})
        .toJson();
}

// Waits until the placeholders are replaced (the request chain ended).
bool settled(CRecommendedGameWidget &widget)
{
    // The built-in list consists of Game tiles as well, so this is true after success and after
    // failure; the names tell which of the two happened. The list is checked for emptiness first,
    // because first() must not be called on an empty one.
    return QTest::qWaitFor([&] {
        const auto tiles = widget.tiles();
        return !tiles.isEmpty() && tiles.first()->kind() == CRecommendedGameScrollItem::Game;
    }, 10000);
}

QStringList names(const CRecommendedGameWidget &widget)
{
    QStringList out;
    for (CRecommendedGameScrollItem *tile : widget.tiles())
        out << tile->name();
    return out;
}

// Compared as a list, so the order counts too.
const QStringList kBuiltInNames = {"Flight Simulator", "ACECOMBAT7", "DCS", "XPLANE12", "XPLANE11"};

} // namespace

class TestRecommendedGames : public QObject
{
    Q_OBJECT

private slots:
    void placeholdersWhileLoading()
    {
        HomePageTestEnv env;
        CRecommendedGameWidget widget;
        // Before the event loop runs no reply can have arrived.
        QCOMPARE(widget.tiles().size(), 5);
        CRecommendedGameScrollItem *first = widget.tiles().first();
        QCOMPARE(first->kind(), int(CRecommendedGameScrollItem::Placeholder));
        QCOMPARE(first->blinkTimer()->interval(), 500);
        QVERIFY(first->blinkTimer()->isActive());
        // Calls the blink step directly instead of waiting 500 ms. One step must switch away from
        // the left picture.
        first->slotOnTimeout();
        QVERIFY(!first->showsLeft());
        // The reply is everybody's: let the chain end here, not in the next test.
        QVERIFY(settled(widget));
    }

    void serverListInReplyOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::newRow("total matches") << 3 << 3;
        QTest::newRow("total larger than the list") << 2 << 40;
        QTest::newRow("total smaller than the list") << 3 << 1;
        // The number of tiles comes from the entries in the list, never from total. A value like
        // this would show at once if something were counted or reserved by it.
        QTest::newRow("huge total") << 1 << 2000000000;
    }
    void serverListInReplyOrder()
    {
        QFETCH(int, count);
        QFETCH(int, total);
        HomePageTestEnv env;
        env.server.setReply("GET", kColumnPath, ScriptedReply::json(column(env.server.baseUrl(), count, total)));
        // Each picture has its own width, 20, 21 and 22 for three games. A picture placed on the
        // wrong tile shows up in the width check, even if the replies arrive in another order than
        // the list.
        for (int i = 0; i < count; ++i)
            env.server.setReply("GET", QString("/pics/%1.png").arg(i), ScriptedReply::bytes(png(20 + i, 30), "image/png"));
        CRecommendedGameWidget widget;
        QVERIFY(settled(widget));
        QStringList expected;
        for (int i = 0; i < count; ++i)
            expected << QString("Game %1").arg(i);
        QCOMPARE(names(widget), expected);
        for (int i = 0; i < count; ++i) {
            QVERIFY(widget.tiles().at(i)->hasPicture());
            QCOMPARE(widget.tiles().at(i)->picture().width(), 20 + i);
        }
    }

    void failuresShowTheBuiltInList_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("replyStatus");
        QTest::addColumn<QByteArray>("secondPicture");
        // The rows come in two kinds: with a reply text the chain ends at the column, and with an
        // empty one the test builds a valid column, so the failure lies in the second picture.
        QTest::newRow("server error") << QByteArray("oops") << 500 << png(4, 4);
        QTest::newRow("not json") << QByteArray("<html>") << 200 << png(4, 4);
        QTest::newRow("business error")
            << QByteArray(R"({"status": 400, "content": {"statusCode": "x"}})") << 200 << png(4, 4);
        QTest::newRow("empty list") << QByteArray(R"({"status": 200, "content": {"total": 0, "list": []}})") << 200
                                    << png(4, 4);
        QTest::newRow("second picture missing") << QByteArray() << 200 << QByteArray();
        QTest::newRow("second picture not a picture") << QByteArray() << 200 << QByteArray("GIF89a but not really");
        // A header that announces 30000 x 30000 pixels in a file of a few bytes.
        QTest::newRow("second picture too large") << QByteArray() << 200
            << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200007530000075300806000000");
    }
    void failuresShowTheBuiltInList()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, replyStatus);
        QFETCH(QByteArray, secondPicture);
        HomePageTestEnv env;
        // Must be read before reply is filled in below, since afterwards it is never empty.
        const bool picturesFetched = reply.isEmpty();
        if (picturesFetched)
            reply = column(env.server.baseUrl(), 3, 3);
        env.server.setReply("GET", kColumnPath, ScriptedReply::json(reply, replyStatus));
        // The first and third pictures are good in every row, so one bad picture between them has
        // to be enough to drop the whole server list.
        env.server.setReply("GET", "/pics/0.png", ScriptedReply::bytes(png(4, 4), "image/png"));
        env.server.setReply("GET", "/pics/1.png",
                            secondPicture.isEmpty() ? ScriptedReply::notFound()
                                                    : ScriptedReply::bytes(secondPicture, "image/png"));
        env.server.setReply("GET", "/pics/2.png", ScriptedReply::bytes(png(4, 4), "image/png"));
        // Has to be connected before the widget starts its requests, because the end of the batch
        // is later read from the recorded signals.
        QSignalSpy steps(HttpApiHelper::instance(), &HttpApiHelper::signalGetRecommendedGameImageBatchReply);
        CRecommendedGameWidget widget;
        QVERIFY(settled(widget));
        QCOMPARE(names(widget), kBuiltInNames);
        for (CRecommendedGameScrollItem *tile : widget.tiles())
            QVERIFY(tile->hasPicture());
        QCOMPARE(widget.tiles().first()->pageUrl(),
                 QString("https://store.steampowered.com/app/1250410/Microsoft_Flight_Simulator_2020_40th_Anniversary_Edition/"));
        // Later steps of the batch change nothing.
        if (picturesFetched)
            QTRY_VERIFY_WITH_TIMEOUT(batchEnded(steps), 10000);
        else
            QTest::qWait(50);
        // Checked a second time: the third picture may arrive after the built-in list is already
        // shown and must not bring back the server's games.
        QCOMPARE(names(widget), kBuiltInNames);
    }

    void viewButtonOpensOnlyWebPages_data()
    {
        QTest::addColumn<QString>("pagePrefix");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << QString() << true;
        QTest::newRow("file") << "file:///etc" << false;
        QTest::newRow("other scheme") << "steam://run" << false;
        QTest::newRow("no host") << "http://" << false;
    }
    void viewButtonOpensOnlyWebPages()
    {
        QFETCH(QString, pagePrefix);
        QFETCH(bool, opened);
        HomePageTestEnv env;
        env.server.setReply("GET", kColumnPath, ScriptedReply::json(column(env.server.baseUrl(), 1, 1, pagePrefix)));
        env.server.setReply("GET", "/pics/0.png", ScriptedReply::bytes(png(4, 4), "image/png"));
        CRecommendedGameWidget widget;
        QVERIFY(settled(widget));
        CRecommendedGameScrollItem *tile = widget.tiles().first();
        // Shown first, so the hover reaches a visible tile.
        tile->show();
        hover(tile, true);
        // The button appears for refused addresses too; the check comes with the press, not with
        // the hover.
        QVERIFY(!tile->viewButton()->isHidden());
        QTest::mousePress(tile->viewButton(), Qt::LeftButton);
        // The count is compared in every row, so a refused address must not reach the browser in
        // any form.
        QCOMPARE(env.browser.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(env.browser.opened.first().toString(), env.server.baseUrl() + "/page/0");
        hover(tile, false);
        QVERIFY(tile->viewButton()->isHidden());
    }
};

QTEST_MAIN(TestRecommendedGames)
#include "tst_recommendedgames.moc"
