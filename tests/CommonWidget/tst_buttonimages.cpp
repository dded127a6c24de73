// The images the buttons show: each state group loads from the resources
// (under both path forms), has the size its widget shows it at (and twice
// that as "@2x"), and every state of a group looks different.

#include <QImage>
#include <QtTest>

namespace {
// One row of the test: images compared with each other and expected to share one size. `pixels` is
// the size of the plain file; the test doubles it for the "@2x" file.
struct Group
{
    const char *folder;
    QStringList files;
    QSize pixels;
};

// A group needs at least one file, because the row name is made from the first. Images are
// compared only within their group, so two groups may show the same picture.
QList<Group> groups()
{
    const char *bw = "CommonWidget/ButtonWidget";
    const char *sp = "SettingsPage";
    const char *dw = "DevicePage/DownloadWidget";
    // Builds the three names of a default, hover and clicked set: "refresh" gives
    // refresh_default_4x.png, refresh_hover_4x.png and refresh_clicked_4x.png. A set with another
    // ending, such as keltoIcon, passes its own suffix.
    auto states = [](const QString &base, const QString &suffix = "_4x.png") {
        return QStringList{base + "_default" + suffix, base + "_hover" + suffix, base + "_clicked" + suffix};
    };
    QList<Group> out = {
        {bw, states("addImageButton"), {60, 60}},
        {bw, {"popupWindow_closeBtn_4x.png"}, {24, 24}},
        {bw, {"error_retry_default_4x.png", "error_retry_hover_4x.png"}, {77, 32}},
        {bw, states("CStartConnectButton"), {246, 42}},
        {bw, {"checkedBox_default_4x.png", "checkedBox_hover_4x.png", "checkedBox_clicked_4x.png",
              "checkedBox_selected_4x.png"}, {24, 24}},
        {bw, {"password_close_4x.png", "password_close_hover_4x.png", "password_open_4x.png",
              "password_open_hover_4x.png"}, {20, 20}},
        {bw, {"CRefreshButton_icon_4x.png"}, {24, 24}},
        {bw, {"CSupportDeviceButton_icon_default_4x.png", "CSupportDeviceButton_icon_hover_4x.png"}, {24, 24}},
        {bw, {"retryButton_default_4x.png"}, {22, 22}},
        {bw, states("keltoIcon", "_2x.png"), {36, 36}},
        {bw, states("tutorialListIcon"), {24, 24}},
        {bw, states("initialLink"), {24, 24}},
        {bw, states("refresh"), {24, 24}},
        {sp, states("CCheckUpdateButton"), {20, 20}},
        {sp, {"problemOption_icon_default_4x.png", "problemOption_icon_clicked_4x.png"}, {20, 20}},
        {sp, {"CFeedbackButton_icon_default_4x.png", "CFeedbackButton_icon_hover_4x.png"}, {24, 24}},
        {dw, {"download_btn_default_4x.png", "download_btn_process_4x.png", "download_btn_retry_4x.png"}, {144, 36}},
        {dw, {"download_btn_background_4x.png", "downloaded_btn_background_4x.png"}, {129, 32}},
        {"HomePage/UserWidget",
         {"nameEditButton_icon_0_4x.png", "nameEditButton_icon_1_4x.png", "nameEditButton_icon_2_4x.png",
          "nameEditButton_icon_3_4x.png", "nameEditButton_icon_4_4x.png", "nameEditButton_icon_5_4x.png"},
         {16, 16}},
        {"GamePage/GameContentWidget", {"icon_scanConfig_4x.png"}, {20, 20}},
        {"GamePage/GameContentWidget", {"icon_startGame_4x.png"}, {24, 24}},
        {"GamePage/GameContentWidget",
         {"startGameButton_background_4x.png", "startGameButton_background_hover_4x.png"}, {180, 40}},
        {"GamePage/GameListWidget", states("icon_refresh"), {16, 16}},
        {"GamePage/GameListWidget", states("icon_sort"), {16, 16}},
    };
    // Adds one three-state group per name, so "weibo" gives weiboIcon_default_4x.png and its hover
    // and clicked partners.
    for (const char *social : {"weibo", "douyin", "wechat", "bilibili", "xiaohongshu", "youtube", "discord", "ins",
                               "fb", "x"})
        out.append({bw, states(QString(social) + "Icon"), {36, 36}});
    return out;
}
} // namespace

class TestButtonImages : public QObject
{
    Q_OBJECT

private slots:
    void groupsLoadAtTheirSizeAndDiffer_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QSize>("pixels");
        for (const Group &g : groups())
            QTest::newRow(qPrintable(QString(g.folder) + "/" + g.files.first()))
                << QString(g.folder) << g.files << g.pixels;
    }

    // A failed check leaves the function, so the later files of that row go unchecked, while the
    // other rows still run.
    void groupsLoadAtTheirSizeAndDiffer()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QSize, pixels);
        // Holds the files of this row that have passed so far. Each new image is compared with
        // these, so a group of four needs six comparisons.
        QList<QImage> images;
        for (const QString &file : files) {
            const QString path = ":/resource/image/" + folder + "/" + file;
            const QImage image(path);
            // Comes before the size check so that a missing resource is reported by its path and
            // not as a wrong size.
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), pixels);
            QCOMPARE(QImage(path.chopped(4) + "@2x.png").size(), pixels * 2);
            // Tests only that the image format has an alpha channel, not that some pixel is
            // transparent.
            QVERIFY2(image.hasAlphaChannel(), qPrintable(path));
            QCOMPARE(QImage("://resource/image/" + folder + "/" + file), image);
            for (const QImage &other : images)
                QVERIFY2(other != image, qPrintable(path + " looks like another state"));
            // Stored after the comparisons, or the image would be compared with itself and fail.
            images << image;
        }
    }
};

QTEST_MAIN(TestButtonImages)
#include "tst_buttonimages.moc"
