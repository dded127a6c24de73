// The tutorial page against the stand-in: which products it keeps, the four
// download stages and their retry path, the product chooser, and the list,
// retry panel and web bar widgets it places.
#include "TutorialPage/CTutorialRetryWidget.h"
#include "TutorialPage/CTutorialScrollWidget.h"
#include "TutorialPage/CWebBar.h"
#include "TutorialPage/TutorialPage.h"
#include "CommonWidget/CLottieWidget.h"
#include "CommonWidget/CRetryButton.h"
#include "CommonWidget/CTutorialComboBox.h"
#include "CommonWidget/CWebBarButton.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SignalRelay.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/support/TestAppDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using kelto::test::RecordedRequest;
using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {

// Both paths serve twice: answer() picks its reply by them, and the tests count or list the
// requests made to them.
const QString kProducts = QStringLiteral("/mobile/v1/supportProduct/getSupportProductList");
const QString kDetails = QStringLiteral("/mobile/v1/supportDetail/getAppSupportDetailByProductId2");


// The pictures served here are requested in a single colour, so one corner pixel tells which one
// is shown. A null pixmap gives an invalid colour, which equals none of the expected ones.
QColor colourOf(const QPixmap &pixmap)
{
    return pixmap.toImage().pixelColor(0, 0);
}

// One product as a test describes it. answer() turns it into a row of the product list and, when
// asked for its id, into the list of its tutorials.
struct Product
{
    // Comes back as the productId query value, by which answer() finds the product again. It is
    // unique in each test's list, while names may repeat.
    QString id;
    QString name;
    // "cn" or "en" in these tests; the page compares it with the interface language.
    QString lang;
    QString picture; // path on the stand-in, empty for none
    QStringList tutorials; // their picture paths
};

// The maker's tutorial services on the stand-in: products, their pictures
// (the colour named by the path: /img/red.png), and tutorial lists.
class TutorialServices
{
public:
    // Redirects the API base address to the local server and answers all requests through one
    // handler. It has to exist before a TutorialPage is built, because the page starts loading in
    // its constructor. The handler captures this object, which therefore must stay where it is.
    TutorialServices()
    {
        QVERIFY(server.listen());
        HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->apiBaseUrl(), server.baseUrl()}});
        server.setFallbackHandler([this](const RecordedRequest &request) { return answer(request); });
    }
    // Removes the redirect again. The tests declare the services before the page, so the page is
    // destroyed first and does not outlive the server it loads from.
    ~TutorialServices() { HttpApiHelper::setBaseUrlRedirectsForTesting({}); }

    // Replies are built at the moment of each request, so a new list applies from the next request
    // on, also to a page that already exists.
    void setProducts(const QList<Product> &list) { products = list; }
    QStringList broken; // paths that answer 404
    StandInServer server;

private:
    ScriptedReply answer(const RecordedRequest &request)
    {
        // Tested before anything else, so a broken path may be a picture or one of the two JSON
        // services.
        if (broken.contains(request.path))
            return ScriptedReply::notFound();
        if (request.path == kProducts) {
            QJsonArray list;
            for (const Product &p : qAsConst(products)) {
                QJsonObject row{{"id", p.id}, {"productName", p.name}, {"lang", p.lang}};
                // Without a picture the key is left out of the row altogether, not sent as an
                // empty string.
                if (!p.picture.isEmpty())
                    row.insert("imgUrl", server.url(p.picture));
                list.append(row);
            }
            return ScriptedReply::json(
                QJsonDocument(QJsonObject{{"status", 200}, {"content", QJsonObject{{"list", list}}}}).toJson());
        }
        if (request.path == kDetails) {
            const QString id = request.query.queryItemValue("productId");
            QJsonArray details;
            // An id without tutorials, or an unknown one, still gets status 200 with an empty
            // list. To the page that is a product without tutorials, not a failed request.
            for (const Product &p : qAsConst(products)) {
                if (p.id != id)
                    continue;
                // Titles count from 1 and addresses from 0: the first tutorial of p7 is "Tessik
                // Base lesson 1" at an address ending in /p7/0.
                for (int i = 0; i < p.tutorials.size(); ++i)
                    details.append(QJsonObject{{"title", p.name + " lesson " + QString::number(i + 1)},
                                               {"titles", "second line"},
                                               {"url", "https://tutorials.example/" + p.id + "/" + QString::number(i)},
                                               {"imgUrl", server.url(p.tutorials.at(i))}});
            }
            return ScriptedReply::json(QJsonDocument(QJsonObject{
                {"status", 200}, {"content", QJsonObject{{"csupportDetails", details}}}}).toJson());
        }
        // For "/img/red.png", mid(5) leaves "red.png" and section() keeps "red", which QColor
        // knows by name. Picture paths in the tests must therefore be named after colours that
        // QColor accepts.
        if (request.path.startsWith("/img/"))
            return ScriptedReply::bytes(kelto::test::pngBytes(12, 8, QColor(request.path.mid(5).section('.', 0, 0))), "image/png");
        return ScriptedReply::notFound();
    }

    QList<Product> products;
};

// The order matters: the old instance has to go and the forced language has to be set before
// instance() creates the next one. Objects that hold the old instance must not be alive at this
// point.
void useLanguage(int language)
{
    GlobalI18n::deleteInstance();
    GlobalI18n::setForcedLanguage(language);
    GlobalI18n::instance();
}

} // namespace

// Each test builds its own app folder, services and page, in that order, then waits for the page
// to reach a final state. The interface language is the one thing shared between tests, so a test
// that changes it has to set it back.
class TestTutorialPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A loopback address, so translation requests stay on this machine. It is set before
        // useLanguage() creates the first instance.
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        // Language 0 is the one in which products marked "cn" are kept, which the other tests rely
        // on.
        useLanguage(0);
    }
    void cleanupTestCase() { GlobalI18n::deleteInstance(); }

    // Kept: "Tessik" in that letter case, a picture, the interface's
    // language. A product without tutorials is dropped; two of one name both
    // stand in the chooser and both show the later one's tutorials and picture.
    void catalogueFromTheStandIn()
    {
        kelto::test::TestAppDir dir;
        TutorialServices services;
        services.setProducts({
            {"p1", "Tessik Yoke", "cn", "/img/red.png", {"/img/maroon.png", "/img/olive.png"}},
            {"p2", "tessik Pedal", "cn", "/img/gray.png", {"/img/gray.png"}},
            {"p3", "Tessik Stick", "en", "/img/gray.png", {"/img/gray.png"}},
            {"p4", "Tessik Throttle", "cn", "", {"/img/gray.png"}},
            {"p5", "Tessik Trim", "cn", "/img/teal.png", {}},
            {"p6", "Tessik Yoke", "cn", "/img/blue.png", {"/img/navy.png"}},
            {"p7", "Tessik Base", "cn", "/img/green.png", {"/img/lime.png", "/img/aqua.png", "/img/silver.png"}},
        });
        TutorialPage page;
        // The page itself is not shown here, so isVisible() would be false for its children in any
        // case. isHidden() instead tells whether a child was hidden explicitly.
        QVERIFY(!page.loadingAnimation()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(page.isLoaded(), 10000);
        QVERIFY(page.loadingAnimation()->isHidden());
        QVERIFY(page.retryWidget()->isHidden());
        QVERIFY(!page.tutorialList()->isHidden());

        QStringList names;
        for (CTutorialComboBoxItem *item : page.chooserPopup()->items())
            names << item->text();
        // Names follow the order of the service's list, and the two of one name are not merged. p5
        // is absent because its tutorial list came back empty.
        QCOMPARE(names, (QStringList{"Tessik Yoke", "Tessik Yoke", "Tessik Base"}));
        // Gray belongs only to products that are filtered out, so a single request for it would
        // mean pictures are fetched before the filter runs.
        for (const QString &ignored : {"/img/gray.png"})
            QCOMPARE(services.server.requestCount(ignored), 0);
        QStringList asked;
        for (const RecordedRequest &request : services.server.requestsTo(kDetails))
            asked << request.query.queryItemValue("productId");
        // p5 is asked too: that it has no tutorials is known only from this reply. p2, p3 and p4
        // fail on data already in the product list and cost no request.
        QCOMPARE(asked, (QStringList{"p1", "p5", "p6", "p7"}));

        // The first name, with the later product's picture and tutorials.
        QCOMPARE(page.currentProductName(), QString("Tessik Yoke"));
        // Blue is the picture of p6; the red of p1 would mean the first product of that name had
        // won.
        QCOMPARE(colourOf(page.currentProductPicture()), QColor("blue"));
        QList<CTutorialScrollItem *> items = page.tutorialList()->items();
        // p6 has one tutorial and p1 has two, so the size tells whose list is shown.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->titleLabel()->text(), QString("Tessik Yoke lesson 1"));
        QVERIFY(items.first()->hasPicture());
        QVERIFY(!page.chooserPopup()->isVisible());

        // Choosing another product changes name, picture and list at once.
        QTest::mousePress(page.chooserButton(), Qt::LeftButton);
        QVERIFY(!page.chooserPopup()->isHidden());
        // Index 2 is "Tessik Base", after the two entries of the same name.
        QTest::mousePress(page.chooserPopup()->items().at(2), Qt::LeftButton);
        QVERIFY(page.chooserPopup()->isHidden());
        QVERIFY(!page.chooserButton()->isOpen());
        QCOMPARE(page.currentProductName(), QString("Tessik Base"));
        QCOMPARE(colourOf(page.currentProductPicture()), QColor("green"));
        QTRY_COMPARE(page.tutorialList()->items().size(), 3);
    }

    void englishInterfaceKeepsEnglishProducts()
    {
        // Has to come before the page is built, as the products are chosen by the language during
        // loading.
        useLanguage(1);
        kelto::test::TestAppDir dir;
        TutorialServices services;
        services.setProducts({
            {"p1", "Tessik Yoke", "cn", "/img/red.png", {"/img/red.png"}},
            {"p3", "Tessik Stick", "en", "/img/blue.png", {"/img/navy.png"}},
        });
        TutorialPage page;
        QTRY_VERIFY_WITH_TIMEOUT(page.isLoaded(), 10000);
        QCOMPARE(page.products().size(), 1);
        QCOMPARE(page.currentProductName(), QString("Tessik Stick"));
        // Puts the shared language back for the tests that follow.
        useLanguage(0);
    }

    void failuresShowTheRetryPanel_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("noProductKept");
        // Each row breaks a different stage. Yellow belongs to the third product alone, so two
        // product pictures can arrive before the failure, while navy is the tutorial picture of
        // all three.
        QTest::newRow("third product picture") << "/img/yellow.png" << false;
        QTest::newRow("a tutorial picture") << "/img/navy.png" << false;
        QTest::newRow("product list") << kProducts << false;
        // Nothing is broken here and each reply succeeds; the page fails because "Other" does not
        // pass the name filter.
        QTest::newRow("no product kept") << QString() << true;
    }

    // Any failing stage shows the retry panel and no partial content; the
    // retry button starts again from the product list.
    void failuresShowTheRetryPanel()
    {
        QFETCH(QString, broken);
        QFETCH(bool, noProductKept);
        kelto::test::TestAppDir dir;
        TutorialServices services;
        const QList<Product> products{
            {"p1", "Tessik A", "cn", "/img/red.png", {"/img/navy.png"}},
            {"p2", "Tessik B", "cn", "/img/blue.png", {"/img/navy.png"}},
            {"p3", "Tessik C", "cn", "/img/yellow.png", {"/img/navy.png"}},
        };
        services.setProducts(noProductKept ? QList<Product>{{"p9", "Other", "cn", "/img/red.png", {}}} : products);
        if (!broken.isEmpty())
            services.broken << broken;
        TutorialPage page;
        // Waits for the retry panel itself, since the failing stage may come after several
        // successful replies.
        QTRY_VERIFY_WITH_TIMEOUT(!page.retryWidget()->isHidden(), 10000);
        QVERIFY(page.loadingAnimation()->isHidden());
        QVERIFY(!page.isLoaded());
        QVERIFY(page.tutorialList()->isHidden());
        QVERIFY(page.chooserButton()->isHidden());
        // The popup does not exist at all until a load has succeeded, so code reaching for it has
        // to expect null.
        QVERIFY(!page.chooserPopup());

        // Repairs the services before the click, so the retry runs against a complete list in all
        // rows.
        services.broken.clear();
        services.setProducts(products);
        // Taken before the click, so the check for one more request below shows that the retry
        // asks for the list exactly once.
        const int listRequests = services.server.requestCount(kProducts);
        QTest::mouseClick(page.retryWidget()->retryButton(), Qt::LeftButton);
        // Checked without returning to the event loop: the click itself switches from the retry
        // panel to the loading animation.
        QVERIFY(!page.loadingAnimation()->isHidden());
        QVERIFY(page.retryWidget()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(page.isLoaded(), 10000);
        QCOMPARE(services.server.requestCount(kProducts), listRequests + 1);
        // Three and not more: what the failed attempt had already collected must not be added to
        // the second one.
        QCOMPARE(page.products().size(), 3);
    }

    // A press outside the chooser's column (main-window coordinates) closes
    // it and resets the button; a press inside leaves it open.
    void pressOutsideClosesTheChooser()
    {
        kelto::test::TestAppDir dir;
        TutorialServices services;
        services.setProducts({{"p1", "Tessik A", "cn", "/img/red.png", {"/img/navy.png"}}});
        TutorialPage page;
        QTRY_VERIFY_WITH_TIMEOUT(page.isLoaded(), 10000);
        QTest::mousePress(page.chooserButton(), Qt::LeftButton);
        QVERIFY(page.chooserButton()->isOpen());
        QVERIFY(!page.chooserPopup()->isHidden());
        // This point lies in the chooser's column, so the popup stays open; (100, 100) below lies
        // outside it.
        emit SignalRelay::instance()->signalClosePopup(QPoint(400, 700));
        QVERIFY(!page.chooserPopup()->isHidden());
        emit SignalRelay::instance()->signalClosePopup(QPoint(100, 100));
        QVERIFY(page.chooserPopup()->isHidden());
        QVERIFY(!page.chooserButton()->isOpen());
    }

    // The browser view goes only to http and https addresses.
    void onlyWebAddressesOpen()
    {
        QVERIFY(TutorialPage::isViewableAddress("https://tutorials.example/a"));
        // Schemes are case-insensitive, so upper case must pass as well.
        QVERIFY(TutorialPage::isViewableAddress("HTTP://tutorials.example/a"));
        // Besides other schemes, the list holds an empty string, an address without a scheme, and
        // one with the right scheme but no host. The message names the address that failed.
        for (const QString &url : {"file:///etc/passwd", "qrc:/resource/web/x.html", "javascript:alert(1)",
                                   "data:text/html,hi", "", "tutorials.example/a", "https:///nohost"})
            QVERIFY2(!TutorialPage::isViewableAddress(url), qPrintable(url));

        kelto::test::TestAppDir dir;
        TutorialServices services;
        TutorialPage page;
        // A refused address creates neither bar nor view, so both stay null and the bar actions
        // below have to cope with that.
        page.slotOnTutorialScrollItemClicked("file:///etc/passwd", "local");
        QVERIFY(!page.webBar());
        QVERIFY(!page.webView());
        page.slotOnWebBarClicked(CWebBar::Reload); // no view: nothing to act on
        page.slotOnWebBarClicked(CWebBar::InitialLink);
    }

    void webBarActions()
    {
        CWebBar bar;
        QSignalSpy actions(&bar, &CWebBar::signalClicked);
        // The numbers of the buttons are not the numbers of the actions: clicking 0, 1 and 2 must
        // report 4, 3 and 2. Whoever renumbers one side has to adapt the other.
        for (int type : {0, 1, 2})
            QTest::mouseClick(bar.button(type), Qt::LeftButton);
        QCOMPARE(actions.count(), 3);
        QCOMPARE(actions.at(0).at(0).toInt(), 4);
        QCOMPARE(actions.at(1).at(0).toInt(), 3);
        QCOMPARE(actions.at(2).at(0).toInt(), 2);
        // Button 1 begins 42 pixels after the right edge of button 0, whereas button 2 is placed
        // from the right and ends at x = 1200.
        QCOMPARE(bar.button(1)->x(), bar.button(0)->x() + bar.button(0)->width() + 42);
        QCOMPARE(bar.button(2)->x() + bar.button(2)->width(), 1200);
    }

    // A long title is shortened but the click carries it whole; a new list
    // replaces the old one, whose entries go once the loop deletes them.
    void tutorialListEntries()
    {
        QWidget parent;
        auto *list = new CTutorialScrollWidget(&parent);
        // 27 characters four times over, 108 in all, which is too long for the entry's title.
        const QString longTitle = QString("A very long tutorial title ").repeated(4);
        kelto::var::TutorialDetail entry{longTitle, "second", "https://tutorials.example/1", "x", kelto::test::pngBytes(12, 8, Qt::red)};
        // Empty picture bytes: the entry is still listed, just without a picture.
        kelto::var::TutorialDetail plain{"Short", "second", "https://tutorials.example/2", "x", QByteArray()};
        list->setTutorialList({entry, plain});
        QList<CTutorialScrollItem *> items = list->items();
        QCOMPARE(items.size(), 2);
        QVERIFY(items.at(0)->titleLabel()->text().endsWith("..."));
        QVERIFY(items.at(0)->hasPicture());
        QVERIFY(!items.at(1)->hasPicture());
        QSignalSpy clicked(items.at(0), &CTutorialScrollItem::signalClicked);
        // A press alone is enough; the signal goes out before the button is released.
        QTest::mousePress(items.at(0), Qt::LeftButton);
        QCOMPARE(items.at(0)->look(), int(CTutorialScrollItem::Pressed));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QString("https://tutorials.example/1"));
        QCOMPARE(clicked.at(0).at(1).toString(), longTitle);

        // QPointer turns null when the object is destroyed, which makes the delayed deletion
        // visible.
        QPointer<CTutorialScrollItem> old = items.at(0);
        list->setTutorialList({plain});
        QCOMPARE(list->items().size(), 1);
        // The test does not return to the event loop here, so the pending deletions are carried
        // out by hand. Until then the old entries still exist, although items() no longer lists
        // them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }

    void retryButtonStaysCentred()
    {
        CTutorialRetryWidget panel;
        panel.show();
        CRetryButton *button = panel.retryButton();
        QCOMPARE(button->x(), (395 - button->width()) / 2);
        // The width changes after the panel was laid out, as a new button text could cause. The
        // button must move to (395 - 201) / 2 = 97.
        button->setFixedWidth(201);
        QCOMPARE(button->x(), (395 - 201) / 2);
        QCOMPARE(button->y(), 297);
    }
};

QTEST_MAIN(TestTutorialPage)
#include "tst_tutorialpage.moc"
