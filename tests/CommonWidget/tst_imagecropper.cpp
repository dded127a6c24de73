/*
 * Drives the image cropper with generated pictures and synthetic mouse and wheel events, then
 * checks the picture's rectangle and scale, the cropped pixels and the saved file. Each test
 * builds its own cropper, and most load a picture first, since the geometry depends on it. The
 * pictures carry their coordinates in their colours and are shared between tests as files in one
 * temporary folder. Confirming is done by emitting the confirm button's signal, and signalClose
 * then delivers the saved path, or an empty string when nothing was saved.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CImageCropperWidget.h"
#include "CommonWidget/COkCancelButton.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Both crops are centred in the 480 x 360 view at (30, 79) that the fit tests describe: 145 + 250
// / 2 = 270 and 134 + 250 / 2 = 259. The wheel tests zoom at that point.
const QRect kAvatarCrop(145, 134, 250, 250);
const QRect kCoverCrop(167, 114, 206, 291);

// Each pixel tells where it came from, so a crop can be traced to its source.
QImage tracedImage(int w, int h)
{
    // Red and green hold x and y modulo 256 and blue holds the two quotients. For example, (300,
    // 700) gives red 44, green 188 and blue 1 * 16 + 2 = 18. The colours stay unique while both
    // sides are at most 4096 pixels.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    return image;
}

// The confirm button is recognised by its x position in its parent. Callers use the result without
// a null check, so if the button moves, 398 must change with it.
COkCancelButton *confirmOf(CImageCropperWidget &cropper)
{
    for (COkCancelButton *b : cropper.findChildren<COkCancelButton *>()) {
        if (b->x() == 398)
            return b;
    }
    return nullptr;
}

void wheel(CImageCropperWidget &cropper, QPoint at, int delta)
{
    // Only the angle delta is filled in; Qt reports 120 for one notch of a common wheel, and a
    // positive value zooms in here. sendEvent() returns after the event is handled, so callers can
    // check the result at once.
    QWheelEvent event(QPointF(at), QPointF(cropper.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&cropper, &event);
}

bool covers(const QRect &picture, const QRect &crop)
{
    // QRect::contains() accepts shared edges, so a picture lying flush with the crop still covers
    // it.
    return picture.contains(crop);
}
} // namespace

class TestImageCropper : public QObject
{
    Q_OBJECT

private:
    kelto::test::WidgetTestEnv m_env;
    // The folder lives as long as the test object, so the pictures stay available to every slot
    // and are removed at the end.
    QTemporaryDir m_pictures;

    QString picture(int w, int h)
    {
        // The size is part of the name, so each size is generated and written once, and later
        // calls return the existing file.
        const QString path = m_pictures.filePath(QStringLiteral("pic_%1x%2.png").arg(w).arg(h));
        if (!QFile::exists(path))
            tracedImage(w, h).save(path, "PNG");
        return path;
    }

private slots:
    void loadFitsTheView_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("rect");
        // The scale is the smaller of 480 / w and 360 / h. For 100 x 100 that is min(4.8, 3.6) =
        // 3.6, giving 360 x 360 centred at x = 30 + (480 - 360) / 2 = 90.
        QTest::newRow("small, upscaled") << QSize(100, 100) << 3.6 << QRect(90, 79, 360, 360);
        // Here the width decides: 480 / 960 = 0.5 makes the height 180, so y = 79 + (360 - 180) /
        // 2 = 169.
        QTest::newRow("wide") << QSize(960, 360) << 0.5 << QRect(30, 169, 480, 180);
        QTest::newRow("tall") << QSize(300, 900) << 0.4 << QRect(210, 79, 120, 360);
    }

    void loadFitsTheView()
    {
        QFETCH(QSize, source);
        QFETCH(double, scale);
        QFETCH(QRect, rect);
        CImageCropperWidget cropper(5, kAvatarCrop);
        cropper.loadImage(picture(source.width(), source.height()));
        QVERIFY(cropper.hasPicture());
        QVERIFY(qFuzzyCompare(cropper.scale(), scale));
        QCOMPARE(cropper.pictureRect(), rect);
    }

    void unreadableFileKeepsThePicture()
    {
        CImageCropperWidget cropper(4, kCoverCrop);
        cropper.loadImage(m_pictures.filePath("missing.png"));
        QVERIFY(!cropper.hasPicture());
        cropper.loadImage(picture(100, 100));
        const QRect before = cropper.pictureRect();
        // A failed load must not clear what is there: the first one above leaves the cropper
        // empty, this one leaves the earlier picture at its old place.
        cropper.loadImage(m_pictures.filePath("missing.png"));
        QVERIFY(cropper.hasPicture());
        QCOMPARE(cropper.pictureRect(), before);
    }

    // A picture that fits inside the crop rectangle cannot be dragged until a
    // wheel step raises it to the cover scale.
    void fittedPictureDragsOnlyAfterZoom()
    {
        // The crop is as large as the whole view, while the picture fits at 3.6 as 360 x 360 and
        // so is too narrow to cover it.
        CImageCropperWidget cropper(4, QRect(30, 79, 480, 360));
        cropper.loadImage(picture(100, 100));
        QTest::mousePress(&cropper, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QVERIFY(!cropper.isDragging());
        QTest::mouseRelease(&cropper, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));

        // Even the smallest upward step must jump straight to the cover scale, max(480 / 100, 360
        // / 100) = 4.8.
        wheel(cropper, QPoint(200, 200), 1);
        QVERIFY(qFuzzyCompare(cropper.scale(), 4.8));
        QVERIFY(covers(cropper.pictureRect(), cropper.cropRect()));
        QTest::mousePress(&cropper, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QVERIFY(cropper.isDragging());
    }

    void dragIsClampedToTheCropRectangle_data()
    {
        QTest::addColumn<QPoint>("move");
        // The picture lies at (30, 79) and is 480 x 360, so around the crop it can move 137 pixels
        // to either side, 35 down and 34 up. The moves of 400 go far past those limits; the small
        // step stays within them.
        QTest::newRow("far right") << QPoint(400, 0);
        QTest::newRow("far left") << QPoint(-400, 0);
        QTest::newRow("far down") << QPoint(0, 400);
        QTest::newRow("far up") << QPoint(0, -400);
        QTest::newRow("small step") << QPoint(5, -3);
    }

    void dragIsClampedToTheCropRectangle()
    {
        QFETCH(QPoint, move);
        CImageCropperWidget cropper(4, kCoverCrop);
        cropper.loadImage(picture(960, 720)); // 480 x 360, covering the crop
        const QSize size = cropper.pictureRect().size();
        const QPoint start(270, 260);
        QTest::mousePress(&cropper, Qt::LeftButton, Qt::NoModifier, start);
        QVERIFY(cropper.isDragging());
        QTest::mouseMove(&cropper, start + move);
        QVERIFY(covers(cropper.pictureRect(), kCoverCrop));
        // Clamping may shift the picture but must not resize it.
        QCOMPARE(cropper.pictureRect().size(), size);
        QTest::mouseRelease(&cropper, Qt::LeftButton, Qt::NoModifier, start + move);
        QVERIFY(!cropper.isDragging());
    }

    void otherButtonsDoNotDrag()
    {
        CImageCropperWidget cropper(4, kCoverCrop);
        cropper.loadImage(picture(960, 720));
        // The same picture and place allow a drag with the left button, so only the button makes
        // the difference.
        QTest::mousePress(&cropper, Qt::RightButton, Qt::NoModifier, QPoint(270, 260));
        QVERIFY(!cropper.isDragging());
    }

    void wheelStopsAtCoverAndAtTen()
    {
        CImageCropperWidget cropper(5, kAvatarCrop);
        cropper.loadImage(picture(1000, 500)); // fit 0.48
        // To cover the crop the larger ratio is needed: the height gives 0.5 and the width 0.25.
        // The fit of 0.48 is below that, so the picture does not cover the crop at first.
        const double cover = std::max(250.0 / 500, 250.0 / 1000);
        // The checks run after every step, so already the first turn outwards must lift the scale
        // from 0.48 to 0.5 and not lower it.
        for (int i = 0; i < 20; ++i) {
            wheel(cropper, QPoint(270, 259), -120);
            QVERIFY(cropper.scale() >= cover);
            QVERIFY(covers(cropper.pictureRect(), kAvatarCrop));
        }
        QVERIFY(qFuzzyCompare(cropper.scale(), cover));
        // Forty steps are enough to reach the upper limit, where 1000 x 500 becomes 10000 x 5000.
        for (int i = 0; i < 40; ++i)
            wheel(cropper, QPoint(270, 259), 120);
        QVERIFY(qFuzzyCompare(cropper.scale(), 10.0));
        QCOMPARE(cropper.pictureRect().size(), QSize(10000, 5000));
        QVERIFY(covers(cropper.pictureRect(), kAvatarCrop));
    }

    // Zoomed in, the view shows the part of the picture under the crop.
    void zoomedInPictureShowsTheRightPart()
    {
        CImageCropperWidget cropper(4, kCoverCrop);
        cropper.loadImage(picture(1000, 1000));
        for (int i = 0; i < 40; ++i)
            wheel(cropper, QPoint(270, 259), 120);
        QVERIFY(qFuzzyCompare(cropper.scale(), 10.0));
        const QImage shot = cropper.grab().toImage();
        const QImage original = tracedImage(1000, 1000);
        const QPoint at = kCoverCrop.center();
        const QColor shown(shot.pixel(at));
        // This maps the view pixel back to the picture: take the pixel's centre, subtract the
        // picture's origin and divide by the scale of 10. Without the half pixel the point would
        // lie on the pixel's corner.
        const QPointF source = (QPointF(at) + QPointF(0.5, 0.5) - QPointF(cropper.pictureRect().topLeft())) / 10.0;
        const QColor expected(original.pixel(int(source.x()), int(source.y())));
        // The tolerance of 3 allows for smoothing between neighbouring source pixels, whose red or
        // green usually differs by 1.
        QVERIFY2(std::abs(shown.red() - expected.red()) <= 3 && std::abs(shown.green() - expected.green()) <= 3
                     && std::abs(shown.blue() - expected.blue()) <= 3,
                 qPrintable(QStringLiteral("shown %1, source %2").arg(shown.name(), expected.name())));
    }

    void wheelOutsideTheViewDoesNothing()
    {
        CImageCropperWidget cropper(5, kAvatarCrop);
        cropper.loadImage(picture(1000, 1000));
        // The point (10, 10) is left of and above the view at (30, 79), so the scale must stay at
        // the fit, 360 / 1000 = 0.36.
        wheel(cropper, QPoint(10, 10), 120);
        QVERIFY(qFuzzyCompare(cropper.scale(), 0.36));
    }

    // The crop keeps the source's resolution, for both shapes.
    void cropAtSourceResolution_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QRect>("crop");
        // The expected rectangle is the crop moved to the picture's origin, divided by the scale
        // and cut to whole numbers. For the cover: (167 - 90) / 0.36 = 213.9 gives 213, and 206 /
        // 0.36 = 572.2 gives 572.
        QTest::addColumn<QRect>("source");
        // 1000 x 1000 at scale 0.36 lies at (90, 79).
        QTest::newRow("cover") << 4 << kCoverCrop << QRect(213, 97, 572, 808);
        // Likewise (145 - 90) / 0.36 = 152.8 gives 152 and 250 / 0.36 = 694.4 gives 694.
        QTest::newRow("avatar") << 5 << kAvatarCrop << QRect(152, 152, 694, 694);
    }

    void cropAtSourceResolution()
    {
        QFETCH(int, type);
        QFETCH(QRect, crop);
        QFETCH(QRect, source);
        CImageCropperWidget cropper(type, crop);
        cropper.loadImage(picture(1000, 1000));
        // A pixmap may come back in another image format, so both images are brought to ARGB32
        // before pixels are compared.
        const QImage result = cropper.cropImage().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), source.size());
        const QImage original = tracedImage(1000, 1000);
        const QPoint centre(source.width() / 2, source.height() / 2);
        // The crop is not resampled, so the colours must match exactly, with no tolerance.
        QCOMPARE(result.pixel(centre), original.pixel(source.topLeft() + centre));
        if (type == 4) {
            // The cover is a plain rectangle, so its corner must hold the source pixel too.
            QCOMPARE(result.pixel(0, 0), original.pixel(source.topLeft()));
        } else {
            // Square, with transparent corners outside the circle.
            QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(result.pixel(result.width() - 1, result.height() - 1)), 0);
            QCOMPARE(qAlpha(result.pixel(centre)), 255);
        }
    }

    // A crop rectangle that misses the picture gives nothing, not the whole picture.
    void cropMissingThePictureGivesNothing()
    {
        // This crop ends at y = 128, above the picture that starts at 235.
        CImageCropperWidget cropper(4, QRect(30, 79, 100, 50));
        cropper.loadImage(picture(1000, 100)); // 480 x 48 at y 235
        QVERIFY(!cropper.pictureRect().intersects(cropper.cropRect()));
        // Qt's QPixmap::copy() returns the whole pixmap when given an empty rectangle, which is
        // the result this check rules out.
        QVERIFY(cropper.cropImage().isNull());
        QSignalSpy closed(&cropper, &CImageCropperWidget::signalClose);
        // The connected slots run during the emit, so the spy can be read on the next line.
        emit confirmOf(cropper)->signalClicked();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QString());
    }

    void confirmWithoutPictureGivesEmptyPath()
    {
        CImageCropperWidget cropper(5, kAvatarCrop);
        QSignalSpy closed(&cropper, &CImageCropperWidget::signalClose);
        emit confirmOf(cropper)->signalClicked();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(0).toString(), QString());
    }

    void confirmSavesIntoOwnerOnlyTempFolder()
    {
        CImageCropperWidget cropper(5, kAvatarCrop);
        cropper.loadImage(picture(1000, 1000));
        QSignalSpy closed(&cropper, &CImageCropperWidget::signalClose);
        emit confirmOf(cropper)->signalClicked();
        const QString path = closed.at(0).at(0).toString();
        QVERIFY(QFileInfo(path).isAbsolute());
        QVERIFY(QRegularExpression(QStringLiteral("^crop_tmp_\\d+\\.png$")).match(QFileInfo(path).fileName()).hasMatch());
        QCOMPARE(QFileInfo(path).absolutePath(), CImageCropperWidget::defaultSaveFolder());
        QVERIFY(QFileInfo(path).absolutePath().startsWith(QDir::tempPath()));
        // All group and other bits of the folder must be clear; the owner's own bits are not
        // checked.
        const QFile::Permissions perms = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                           | QFile::WriteOther | QFile::ExeOther)));
        QCOMPARE(QImage(path).size(), QSize(694, 694));
        QCOMPARE(cropper.lastResultPath(), path);
    }

    void plantedTempFolderIsRefused()
    {
        const QString folder = CImageCropperWidget::defaultSaveFolder();
        // QDir takes an empty path as the current directory, and the next line deletes
        // recursively, so this check has to come first.
        QVERIFY(!folder.isEmpty());
        QVERIFY(QDir(folder).removeRecursively());
        QTemporaryDir elsewhere;
        // The link can take the folder's name only after the real folder is gone. It points to a
        // directory that must still be empty after the confirm.
        QVERIFY(QFile::link(elsewhere.path(), folder));

        CImageCropperWidget cropper(4, kCoverCrop);
        cropper.loadImage(picture(1000, 1000));
        QSignalSpy closed(&cropper, &CImageCropperWidget::signalClose);
        emit confirmOf(cropper)->signalClicked();
        QCOMPARE(closed.at(0).at(0).toString(), QString());
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
        // Removing a link deletes the link and not its target, which frees the name for a later
        // save.
        QFile::remove(folder);
    }

    void confirmSavesIntoGivenFolder()
    {
        QTemporaryDir base;
        // Neither of the two levels exists yet, so saving has to create both.
        const QString saveDir = base.filePath("gameCoverPath/nested");
        CImageCropperWidget cropper(4, kCoverCrop, saveDir);
        cropper.loadImage(picture(1000, 1000));
        QSignalSpy closed(&cropper, &CImageCropperWidget::signalClose);
        emit confirmOf(cropper)->signalClicked();
        const QString path = closed.at(0).at(0).toString();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(saveDir).absoluteFilePath());
        QCOMPARE(QImage(path).size(), QSize(572, 808));
    }
};

QTEST_MAIN(TestImageCropper)
#include "tst_imagecropper.moc"
