// Every text the program shows fits the room its widget gives it, on every
// page and popup of the main window, with the built-in packs of both
// languages. The scenes are the widget gallery's window shots.
//
// Texts are caught where they are drawn: each visible widget paints itself
// into a recording device. QPainter::drawText(rect, …) clips to the rect when
// the text is larger than it, so a drawn run that reaches past the painter's
// clip (or past the widget) is cut on screen. That covers labels, buttons,
// wrapped lines (each line against the wrapping width) and texts that widgets
// paint themselves, measured against the rect they paint into; a sibling
// drawn over a text (a radio circle, an icon) ends its room. A widget that
// elides on purpose draws the shortened text, which fits. Line edits elide
// their placeholder silently, so those are measured as given.

#include "tools/widget_gallery/WindowShots.h"

#include "CommonWidget/LookResources.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "platform/AppPaths.h"
#include "tests/support/TestAppDir.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTest>

#include <cmath>

namespace {

struct DrawnRun
{
    QString text;
    QRectF box;  // the run's advance box, in widget coordinates
    QRectF room; // where the painter let it show
};

// A paint engine that keeps the text runs it is given and draws nothing.
class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    QRectF bounds;
    QList<DrawnRun> runs;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform toDevice = painter()->combinedTransform();
        const QRectF box = toDevice.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent()));
        QRectF room = bounds;
        if (painter()->hasClipping())
            room &= toDevice.mapRect(painter()->clipBoundingRect());
        runs.append({item.text(), box, room});
    }
};

class TextRecordingDevice : public QPaintDevice
{
public:
    explicit TextRecordingDevice(const QSize &size)
        : m_size(size)
    {
        m_engine.bounds = QRectF(QPointF(0, 0), size);
    }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<DrawnRun> &runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY: // fonts measure as they do on the screen
            return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return qRound(QGuiApplication::primaryScreen()->physicalDotsPerInch());
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / QGuiApplication::primaryScreen()->physicalDotsPerInch());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / QGuiApplication::primaryScreen()->physicalDotsPerInch());
        default:
            return 0;
        }
    }

private:
    QSize m_size;
    mutable TextRecordingEngine m_engine;
};

struct Overflow
{
    QString widget;
    QString text;
    int pixels;
};

QString describe(const QWidget *widget)
{
    QStringList path;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QString name = w->objectName();
        path.prepend(QString::fromLatin1(w->metaObject()->className()) + (name.isEmpty() ? QString() : "#" + name));
        if (path.size() == 4)
            break;
    }
    return path.join(QStringLiteral(" > "));
}

// How much of a box (in the widget's coordinates) its later siblings, which
// are drawn over it, cover.
double coveredBySiblings(const QWidget *widget, const QRectF &box)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return 0;
    const QObjectList &siblings = parent->children();
    const QRectF inParent = box.translated(widget->pos());
    double covered = 0;
    for (int i = siblings.indexOf(const_cast<QWidget *>(widget)) + 1; i < siblings.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
        if (!sibling || sibling->isWindow() || !sibling->isVisible())
            continue;
        const QRectF overlap = inParent & QRectF(sibling->geometry());
        if (overlap.height() > 0)
            covered = std::max(covered, overlap.width());
    }
    return covered;
}

// The texts one widget draws that reach past their room, one entry per
// drawn line (a line may come in several runs, one per font). A sibling
// drawn over a text takes its room too.
QList<Overflow> paintedOverflows(QWidget *widget)
{
    TextRecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QList<Overflow> found;
    QString line;
    double lineY = NAN;
    double overflow = 0;
    const auto flush = [&]() {
        if (!line.isEmpty() && overflow >= 1)
            found.append({describe(widget), line, int(std::ceil(overflow))});
        line.clear();
        overflow = 0;
    };
    for (const DrawnRun &run : device.runs()) {
        if (run.box.bottom() != lineY)
            flush();
        lineY = run.box.bottom();
        line += run.text;
        // Half a pixel is rounding, not a cut glyph.
        const double past = std::max({run.room.left() - run.box.left(), run.box.right() - run.room.right(),
                                      coveredBySiblings(widget, run.box & run.room)});
        overflow = std::max(overflow, past > 0.5 ? past : 0.0);
    }
    flush();
    return found;
}

QList<Overflow> placeholderOverflow(QLineEdit *edit)
{
    if (edit->placeholderText().isEmpty())
        return {};
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    // The edit keeps a small margin on each side of its text.
    const int room = contents.width() - 4;
    const int width = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
    if (width <= room)
        return {};
    return {{describe(edit), edit->placeholderText(), width - room}};
}

// The keys of the built-in packs by their texts, to name the key where a text is one.
QHash<QString, QString> keysByText(int language)
{
    QFile file(QStringLiteral(":/resource/json/i18n/keltolumra_") + kelto::i18n::fileCode(language)
               + QStringLiteral(".json"));
    QHash<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QJsonObject pack = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = pack.begin(); it != pack.end(); ++it) { // a text may be the text of several keys
        if (!it.key().startsWith(QLatin1String("KeltoLumra_")))
            continue;
        QString &named = keys[it.value().toString()];
        named += (named.isEmpty() ? QString() : QStringLiteral(" or ")) + it.key();
    }
    return keys;
}

bool shown(const QWidget *widget, const QWidget &window)
{
    return widget->isVisible() && widget->window() == &window && !widget->visibleRegion().isEmpty();
}

} // namespace

class TextRoomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kelto::platform::setApplicationDirPathForTesting(m_appDir.path());
        GlobalI18n::setTranslationBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9"));
        kelto::widgets::loadFonts();
    }

    void everyTextFitsItsRoom()
    {
        QStringList faults;
        QHash<QString, QSet<QString>> seen; // one report per widget and text, whatever the scene
        const int failedScenes = kelto::gallery::visitWindowScenes([&](const QString &scene, QWidget &window) {
            const bool english = scene.contains(kelto::i18n::fileCode(kelto::i18n::English));
            const QHash<QString, QString> keys = keysByText(english ? kelto::i18n::English : kelto::i18n::Chinese);
            QList<Overflow> found;
            for (QWidget *widget : window.findChildren<QWidget *>()) {
                if (!shown(widget, window))
                    continue;
                if (auto *edit = qobject_cast<QLineEdit *>(widget))
                    found += placeholderOverflow(edit);
                else
                    found += paintedOverflows(widget);
            }
            for (const Overflow &o : found) {
                if (seen[o.widget].contains(o.text))
                    continue;
                seen[o.widget].insert(o.text);
                const QString key = keys.value(o.text);
                faults << QStringLiteral("%1: %2 \"%3\"%4 is %5 px wider than its room")
                              .arg(scene, o.widget, o.text, key.isEmpty() ? QString() : " (" + key + ")")
                              .arg(o.pixels);
            }
            return true;
        });
        QCOMPARE(failedScenes, 0);
        if (!faults.isEmpty())
            QFAIL(qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
    }

private:
    kelto::test::TestAppDir m_appDir;
};

QTEST_MAIN(TextRoomTest)
#include "tst_textroom.moc"
