#pragma once

// Helpers of the button tests: the fixture they share, pointer events as
// the widgets receive them, signal counting by name, style-sheet probes, and
// rendering into a transparent image at the widget's device-pixel ratio.

#include "core/GlobalI18n.h"
#include "tests/support/TestAppDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QObject>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace buttontest {

// Short texts for the buttons' own keys, so painted texts fit their
// buttons as real translations do.
inline QMap<QString, QString> sampleTexts()
{
    return {{"KeltoLumra_OkCancelBtn_Btn_Confirm", "OK"},
            {"KeltoLumra_OkCancelBtn_Btn_Cancel", "Cancel"},
            {"KeltoLumra_SubmitBtn_Btn_Submit", "Submit"},
            {"KeltoLumra_SubmitBtn_Btn_Submitting", "Sending"},
            {"KeltoLumra_RefreshBtn_Btn_Refresh", "Refresh"},
            {"KeltoLumra_RetryBtn_Btn_Retry", "Retry"},
            {"KeltoLumra_ScanConfigBtn_Btn_ScanConfig", "Scan"},
            {"KeltoLumra_CSupportDeviceButton_Text", "Devices"},
            {"KeltoLumra_StartGameBtn_Btn_LaunchGame", "Launch"},
            {"KeltoLumra_SoftUpdateBtn_Btn_Update", "Update"},
            {"KeltoLumra_DownloadBtn_Btn_Download", "Download"},
            {"KeltoLumra_DownloadBtn_Label_Downloading", "Loading"},
            {"KeltoLumra_DownloadBtn_Btn_Finish", "Finish"},
            {"KeltoLumra_DownloadBtn_Btn_Retry", "Retry"},
            {"KeltoLumra_StartConnectBtn_Btn_StartConnect", "Connect"},
            {"KeltoLumra_StartConnectBtn_Btn_StartUse", "Start using"}};
}

// Translations for the widgets in the current (test) application
// directory: a fixed language whose pack holds sampleTexts(), and the pack
// update pointed at a closed local port so nothing leaves the machine.
inline void useLanguage(int index)
{
    GlobalI18n::deleteInstance();
    QDir().mkpath(QFileInfo(GlobalI18n::translationFilePath(index)).absolutePath());
    QJsonObject pack{{"name", "test"}, {"comment", ""}, {"projectId", 1},
                     {"projectVersionNum", "1.0.0"}, {"projectVersionCreateTime", ""}};
    const QMap<QString, QString> texts = sampleTexts();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        pack.insert(it.key(), it.value());
    QFile file(GlobalI18n::translationFilePath(index));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(pack).toJson());
    file.close();
    GlobalI18n::setTranslationBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9"));
    GlobalI18n::setForcedLanguage(index);
    QCOMPARE(GlobalI18n::instance()->tr("KeltoLumra_RetryBtn_Btn_Retry"), QStringLiteral("Retry"));
}

// The fixture of every button test: a fresh application directory and the
// sample translations in Simplified Chinese for the whole run.
class ButtonTestCase : public QObject
{
    Q_OBJECT

private:
    kelto::test::TestAppDir m_appDir;

private slots:
    void initTestCase() { useLanguage(0); }
    void cleanupTestCase() { GlobalI18n::deleteInstance(); }
};

// Pointer events, sent through QApplication::notify like real input, so the
// widget's event filter, its own handlers and the parents' filters see them.
enum class Step {
    HoverEnter,
    HoverLeave,
    Enter,   // QEvent::Enter (enter/leave overrides)
    Leave,
    Press,   // left, at the centre
    Release, // left, at the centre
    ReleaseOutside,
    RightPress,
    RightRelease,
    MiddlePress,
    MiddleRelease,
};
using Steps = QList<Step>;

inline void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, const QPoint &pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::instance()->notify(w, &event);
}

inline void apply(QWidget *w, Step step)
{
    const QPoint centre = w->rect().center();
    const QPoint outside(w->width() + 40, w->height() + 40);
    switch (step) {
    case Step::HoverEnter: {
        QHoverEvent e(QEvent::HoverEnter, QPointF(centre), QPointF(-1, -1));
        QApplication::instance()->notify(w, &e);
        break;
    }
    case Step::HoverLeave: {
        QHoverEvent e(QEvent::HoverLeave, QPointF(-1, -1), QPointF(centre));
        QApplication::instance()->notify(w, &e);
        break;
    }
    case Step::Enter: {
        QEvent e(QEvent::Enter);
        QApplication::instance()->notify(w, &e);
        break;
    }
    case Step::Leave: {
        QEvent e(QEvent::Leave);
        QApplication::instance()->notify(w, &e);
        break;
    }
    case Step::Press: mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, centre); break;
    case Step::Release: mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, centre); break;
    case Step::ReleaseOutside: mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, outside); break;
    case Step::RightPress: mouse(w, QEvent::MouseButtonPress, Qt::RightButton, centre); break;
    case Step::RightRelease: mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, centre); break;
    case Step::MiddlePress: mouse(w, QEvent::MouseButtonPress, Qt::MiddleButton, centre); break;
    case Step::MiddleRelease: mouse(w, QEvent::MouseButtonRelease, Qt::MiddleButton, centre); break;
    }
}

inline void apply(QWidget *w, const Steps &steps)
{
    for (Step step : steps)
        apply(w, step);
}

// A spy on the widget's one signalClicked, whatever its arguments.
inline std::unique_ptr<QSignalSpy> clickSpy(QObject *o)
{
    const QMetaObject *meta = o->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == "signalClicked")
            return std::make_unique<QSignalSpy>(o, QByteArray("2" + m.methodSignature()).constData());
    }
    return nullptr;
}

// The bool argument of every emission so far, in order.
inline QList<bool> boolArgs(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toBool();
    return out;
}

// The style sheets of the widget and of all its child labels, joined, so a
// row can ask which image or colour is on show.
inline QString sheets(QWidget *w)
{
    QString out = w->styleSheet();
    for (QLabel *label : w->findChildren<QLabel *>())
        out += QLatin1Char('\n') + label->styleSheet();
    return out;
}

// Renders the widget (and children) without any window background into a
// transparent image at the widget's device-pixel ratio.
inline QImage render(QWidget *w)
{
    w->ensurePolished();
    const qreal dpr = w->devicePixelRatioF();
    QImage image(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour at a logical position of a render.
inline QColor pixel(const QImage &image, int x, int y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(qFloor(x * dpr), qFloor(y * dpr));
}

inline QColor white(int alpha)
{
    return QColor(255, 255, 255, alpha);
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

inline QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

using Factory = std::function<QWidget *()>;

} // namespace buttontest

Q_DECLARE_METATYPE(buttontest::Steps)
Q_DECLARE_METATYPE(buttontest::Factory)
