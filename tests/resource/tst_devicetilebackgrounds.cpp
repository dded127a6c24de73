// The three backgrounds of a device tile, rendered as Qt renders them: a faint
// white plate, a brighter plate with a light frame on hover, and an orange
// tint with an orange frame when selected.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace {

const QString kFolder = QStringLiteral(":/resource/image/DevicePage/DeviceScrollWidget/");

QImage render(const QString &name)
{
    QSvgRenderer renderer(kFolder + name);
    if (!renderer.isValid())
        return {};
    QImage image(130, 119, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

bool near(int actual, int expected, int tolerance = 3)
{
    return qAbs(actual - expected) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

class TestDeviceTileBackgrounds : public QObject
{
    Q_OBJECT

private slots:
    // centre: the plate's colour and opacity; edge: the frame at the left side.
    void looks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QColor>("centre");
        QTest::addColumn<int>("edgeAlpha"); // -1: no frame, the edge is no stronger than the plate
        QTest::newRow("normal") << "device_background_default.svg" << QColor(255, 255, 255, 15) << -1;
        QTest::newRow("hover") << "device_background_hover.svg" << QColor(255, 255, 255, 26) << 64;
        QTest::newRow("selected") << "device_background_selected.svg" << QColor(255, 85, 0, 26) << 255;
    }
    void looks()
    {
        QFETCH(QString, file);
        QFETCH(QColor, centre);
        QFETCH(int, edgeAlpha);
        const QImage image = render(file);
        QVERIFY2(!image.isNull(), qPrintable(file));

        const QColor mid = image.pixelColor(65, 60);
        QVERIFY2(near(mid.alpha(), centre.alpha()) && near(mid.red(), centre.red())
                     && near(mid.green(), centre.green()) && near(mid.blue(), centre.blue()),
                 qPrintable(describe(mid)));

        const QColor edge = image.pixelColor(0, 60);
        if (edgeAlpha < 0) {
            QVERIFY2(edge.alpha() <= centre.alpha(), qPrintable(describe(edge)));
        } else {
            QVERIFY2(edge.alpha() >= edgeAlpha - 16, qPrintable(describe(edge)));
            QVERIFY2(near(edge.red(), centre.red(), 8) && near(edge.green(), centre.green(), 8)
                         && near(edge.blue(), centre.blue(), 8),
                     qPrintable(describe(edge)));
        }
    }

    // The three looks must be told apart where the tile shows most of itself.
    void looksDiffer()
    {
        const QColor normal = render("device_background_default.svg").pixelColor(65, 60);
        const QColor hover = render("device_background_hover.svg").pixelColor(65, 60);
        const QColor selected = render("device_background_selected.svg").pixelColor(65, 60);
        QVERIFY(hover.alpha() > normal.alpha());
        QVERIFY(selected.red() - selected.blue() > 200); // an orange tint, not white
        QVERIFY(normal.blue() > 200 && hover.blue() > 200);
    }
};

QTEST_MAIN(TestDeviceTileBackgrounds)
#include "tst_devicetilebackgrounds.moc"
