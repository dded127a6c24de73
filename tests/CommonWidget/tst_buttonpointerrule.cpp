// The pointer rule shared by every button that reacts through its own event
// filter: only the left button counts, and no event is ever consumed, so the
// widget's own handlers and its parents' filters still see everything.

#include "tests/CommonWidget/ButtonTestKit.h"

#include "CommonWidget/CAddImageButton.h"
#include "CommonWidget/CCheckUpdateButton.h"
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CCommonButtonWidgetA.h"
#include "CommonWidget/CCommonButtonWidgetB.h"
#include "CommonWidget/CDownloadButton.h"
#include "CommonWidget/CDownloadCheckButton.h"
#include "CommonWidget/CErrorRetryButton.h"
#include "CommonWidget/CFeedbackButton.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/CNameEditButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CPasswordEyeButton.h"
#include "CommonWidget/CRefreshButton.h"
#include "CommonWidget/CRetryButton.h"
#include "CommonWidget/CScanConfigButton.h"
#include "CommonWidget/CSoftwareUpdateButton.h"
#include "CommonWidget/CStartConnectButton.h"
#include "CommonWidget/CStartGameButton.h"
#include "CommonWidget/CSubmitButton.h"
#include "CommonWidget/CSupportDeviceButton.h"
#include "CommonWidget/CSystemOptionButton.h"
#include "CommonWidget/CUpdateButton.h"
#include "CommonWidget/CWebBarButton.h"

using namespace buttontest;

namespace {

// A base that is not a template, so a test holding only a QWidget pointer can reach the counts
// without knowing the button class.
struct EventCounts
{
    // A type that never arrived has no entry, and value() then gives 0.
    QMap<QEvent::Type, int> seen;
};

// The button under test, seeing in event() what its own filter let through.
template <typename Button>
class Probe : public Button, public EventCounts
{
public:
    using Button::Button;

protected:
    // Event filters run before event(), so an event that a filter consumes is never counted here.
    // Counting comes first, then the button handles the event as usual.
    bool event(QEvent *e) override
    {
        ++seen[e->type()];
        return Button::event(e);
    }
};

// Installed on the parent, it counts the events delivered to the parent itself, which include
// mouse events the button left unaccepted. Returning false lets the parent go on handling them.
class ParentFilter : public QObject
{
public:
    QMap<QEvent::Type, int> seen;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        ++seen[e->type()];
        return false;
    }
};

// The lambda copies the arguments, so the factory can run long after the row was added. Each call
// makes a new widget without a parent, and the caller must take ownership of it.
template <typename Button, typename... Args>
Factory probe(Args... args)
{
    return [=]() -> QWidget * { return new Probe<Button>(args...); };
}

} // namespace

// Inherits initTestCase from ButtonTestCase, so the sample translations are in place before a row
// builds its button.
class TestButtonPointerRule : public ButtonTestCase
{
    Q_OBJECT

private:
    // The rows shared by the three tests. A row holds a factory and not a widget, so each test
    // starts with a fresh button in its first state. A new button class is added here once and
    // then runs through all three.
    static void classes()
    {
        QTest::addColumn<Factory>("make");
        QTest::newRow("CAddImageButton") << probe<CAddImageButton>();
        QTest::newRow("CCheckUpdateButton") << probe<CCheckUpdateButton>();
        QTest::newRow("CCloseButton") << probe<CCloseButton>();
        QTest::newRow("CErrorRetryButton") << probe<CErrorRetryButton>();
        // probe() can only pass constructor arguments, so a button that needs a setter called
        // before the test gets its own lambda.
        QTest::newRow("CDownloadButton") << Factory([]() -> QWidget * {
            auto *b = new Probe<CDownloadButton>();
            b->setClickEnabled(true);
            return b;
        });
        QTest::newRow("CStartConnectButton") << probe<CStartConnectButton>();
        QTest::newRow("CDownloadCheckButton") << probe<CDownloadCheckButton>(QString("Downloaded only"));
        QTest::newRow("CSystemOptionButton") << probe<CSystemOptionButton>(QSize(521, 24), QString("Auto start"));
        QTest::newRow("CNameEditButton") << probe<CNameEditButton>();
        QTest::newRow("CPasswordEyeButton") << probe<CPasswordEyeButton>();
        QTest::newRow("CSoftwareUpdateButton") << Factory([]() -> QWidget * {
            auto *b = new Probe<CSoftwareUpdateButton>();
            b->setUpdateAvailable(true);
            return b;
        });
        QTest::newRow("COkCancelButton") << probe<COkCancelButton>(0, QSize(80, 36));
        QTest::newRow("CUpdateButton") << probe<CUpdateButton>(1, QString("Update now"));
        QTest::newRow("CSubmitButton") << probe<CSubmitButton>();
        QTest::newRow("CRefreshButton") << probe<CRefreshButton>();
        QTest::newRow("CRetryButton") << probe<CRetryButton>();
        QTest::newRow("CScanConfigButton") << probe<CScanConfigButton>();
        QTest::newRow("CSupportDeviceButton") << probe<CSupportDeviceButton>();
        QTest::newRow("CCommonButtonWidgetA") << probe<CCommonButtonWidgetA>(QSize(96, 28), QString("Sign in"));
        QTest::newRow("CCommonButtonWidgetB") << probe<CCommonButtonWidgetB>(QSize(64, 20), QString("Log out"));
        QTest::newRow("CIconButton") << probe<CIconButton>(1, QSize(36, 36));
        QTest::newRow("CWebBarButton") << probe<CWebBarButton>(0, QString("Tutorials"));
        QTest::newRow("CFeedbackButton") << probe<CFeedbackButton>(QString("Feedback"));
        QTest::newRow("CStartGameButton") << probe<CStartGameButton>();
    }

private slots:
    void otherButtonsChangeNothing_data() { classes(); }
    // Compares the state before and after a full right click and a full middle click. The style
    // sheets show a changed image or colour by name, while the rendering also catches what is
    // painted without a style sheet.
    void otherButtonsChangeNothing()
    {
        QFETCH(Factory, make);
        std::unique_ptr<QWidget> w(make());
        const auto spy = clickSpy(w.get());
        // clickSpy searches only the methods the class itself declares. Probe has no Q_OBJECT, so
        // the meta object is that of the button and the search starts at the button's own signals.
        // A null spy must stop the test here, before it is used below.
        QVERIFY(spy);
        const QString before = sheets(w.get());
        const QImage look = render(w.get());
        apply(w.get(), {Step::RightPress, Step::RightRelease, Step::MiddlePress, Step::MiddleRelease});
        QCOMPARE(spy->count(), 0);
        QCOMPARE(sheets(w.get()), before);
        QCOMPARE(render(w.get()), look);
    }

    // Shared bases add no signal of their own: above QWidget each button
    // declares exactly one, its signalClicked.
    void oneSignalAboveQWidget_data() { classes(); }
    // The inherited signals of QObject and QWidget are skipped by starting at QWidget's method
    // count. An overload, or a signal with a default argument, would be listed as a further entry
    // and fail the comparison.
    void oneSignalAboveQWidget()
    {
        QFETCH(Factory, make);
        std::unique_ptr<QWidget> w(make());
        const QMetaObject *meta = w->metaObject();
        QStringList signalNames;
        for (int i = QWidget::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                signalNames << QString::fromLatin1(meta->method(i).name());
        QCOMPARE(signalNames, QStringList{"signalClicked"});
    }

    void everyEventReachesTheWidgetAndItsParent_data() { classes(); }
    void everyEventReachesTheWidgetAndItsParent()
    {
        QFETCH(Factory, make);
        QWidget parent;
        ParentFilter parentFilter;
        parent.installEventFilter(&parentFilter);
        QWidget *w = make();
        // From here the parent owns the button and deletes it, so no smart pointer is used.
        w->setParent(&parent);
        // A cast across to the second base of Probe; it gives null if a factory returns a plain
        // button.
        auto *counts = dynamic_cast<EventCounts *>(w);
        QVERIFY(counts);
        // Checked separately because the hover events below are sent by hand and would arrive even
        // without the attribute, whereas Qt creates them from real pointer moves only when it is
        // set.
        QVERIFY(w->testAttribute(Qt::WA_Hover));

        apply(w, {Step::HoverEnter, Step::Press, Step::Release, Step::RightPress, Step::RightRelease,
                  Step::HoverLeave});
        QCOMPARE(counts->seen.value(QEvent::HoverEnter), 1);
        QCOMPARE(counts->seen.value(QEvent::HoverLeave), 1);
        // Two presses were sent, one left and one right. A filter that swallowed either of them
        // would leave the count at 1.
        QCOMPARE(counts->seen.value(QEvent::MouseButtonPress), 2);
        QCOMPARE(counts->seen.value(QEvent::MouseButtonRelease), 2);
        // The buttons leave mouse events unaccepted, so they travel on to
        // the owner, whose own filters may act on them.
        QCOMPARE(parentFilter.seen.value(QEvent::MouseButtonPress), 2);
        QCOMPARE(parentFilter.seen.value(QEvent::MouseButtonRelease), 2);
    }
};

QTEST_MAIN(TestButtonPointerRule)
#include "tst_buttonpointerrule.moc"
