// The images of the popups, cropper, inputs, chooser and combo boxes: each
// loads, has the size its widget shows it at (and twice that as "@2x"), and
// every state of a group looks different.

#include <QImage>
#include <QtTest>

// Runs as a table-driven test: groups_data() supplies one row per widget, and Qt Test calls
// groups() once for each row. A row holds a list of files and the single size that all of them
// must share, so a failing row is reported under its own name.
class TestWidgetImages : public QObject
{
    Q_OBJECT

private slots:
    void groups_data()
    {
        // The column names and types have to agree with the QFETCH lines in groups(), since they
        // are looked up by name at run time.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QSize>("pixels");
        const QString pw = ":/resource/image/CommonWidget/PopupWindow/";
        const QString ic = ":/resource/image/CommonWidget/ImageCropperWidget/";
        const QString ti = ":/resource/image/CommonWidget/TextInputWidget/";
        const QString cb = ":/resource/image/CommonWidget/ComboBoxWidget/";
        const QString gc = ":/resource/image/GamePage/GameContentWidget/";
        const QString tp = ":/resource/image/TutorialPage/";
        // The size is that of the file named here, in pixels; its high-density partner is derived
        // from it, so 426x273 expects 852x546.
        QTest::newRow("common panel") << QStringList{pw + "widget_storeDefault_popupUI_4x.png"} << QSize(426, 273);
        QTest::newRow("error panel") << QStringList{pw + "CStartGameErrorPopupWindow_popupUI_4x.png"} << QSize(426, 311);
        QTest::newRow("error picture") << QStringList{pw + "CStartGameErrorPopupWindow_image_4x.png"} << QSize(85, 85);
        QTest::newRow("cropper") << QStringList{ic + "CImageCropperWidget_background_4x.png"} << QSize(540, 591);
        QTest::newRow("cropper view")
            << QStringList{ic + "CImageCropperWidget_ImageTransparentBackground_4x.png"} << QSize(480, 360);
        QTest::newRow("text input") << QStringList{ti + "background_4x.png"} << QSize(625, 82);
        QTest::newRow("contact input") << QStringList{ti + "contactInputWidget_background_default_4x.png"}
                                       << QSize(625, 44);
        QTest::newRow("nickname edit") << QStringList{":/resource/image/HomePage/UserWidget/userName_background_edit_4x.png"}
                                       << QSize(136, 26);
        QTest::newRow("radio option") << QStringList{gc + "icon_option_default_4x.png", gc + "icon_option_hover_4x.png",
                                                     gc + "icon_option_clicked_4x.png"}
                                      << QSize(16, 16);
        QTest::newRow("switch arrow") << QStringList{tp + "switchButton_default.svg", tp + "switchButton_hover.svg",
                                                     tp + "switchButton_clicked.svg"}
                                      << QSize(24, 24);
        QTest::newRow("tutorial popup") << QStringList{tp + "CTutorialComboBoxPopup_background_4x.png"} << QSize(194, 212);
        QTest::newRow("language button")
            << QStringList{cb + "cLanguageComboBoxButton_background_default_4x.png",
                           cb + "cLanguageComboBoxButton_background_hover_4x.png",
                           cb + "cLanguageComboBoxButton_background_clicked_4x.png"}
            << QSize(253, 36);
        QTest::newRow("language popup") << QStringList{cb + "cLanguageComboBoxPopup_background_4x.png"} << QSize(253, 92);
    }

    void groups()
    {
        QFETCH(QStringList, files);
        QFETCH(QSize, pixels);
        QList<QImage> images;
        for (const QString &file : files) {
            const QImage image(file);
            // A missing or undecodable file gives a null image. Checking that first puts the
            // file's name in the failure message, which the size comparison would not show.
            QVERIFY2(!image.isNull(), qPrintable(file));
            QCOMPARE(image.size(), pixels);
            if (file.endsWith(".png"))
                QCOMPARE(QImage(file.chopped(4) + "@2x.png").size(), pixels * 2);
            // QImage treats images of different formats as unequal, so without one common format
            // two identical-looking states could pass as different.
            images << image.convertToFormat(QImage::Format_ARGB32);
        }
        // Compares each pair once: three states give 0-1, 0-2 and 1-2, and a row with one file
        // gives none.
        for (int i = 0; i < images.size(); ++i)
            for (int j = i + 1; j < images.size(); ++j)
                QVERIFY2(images.at(i) != images.at(j), qPrintable(files.at(i) + " looks like " + files.at(j)));
    }
};

QTEST_MAIN(TestWidgetImages)
#include "tst_widgetimages.moc"
