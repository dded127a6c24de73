/*
 * Holds the application's link and style constants to what they must do in use. Links are parsed
 * with QUrl and checked for scheme, host and, for the legal pages, path; the two transparent
 * styles are judged by pixels of a rendered widget tree. The tests share no state and can run in
 * any order.
 */
#include "core/AppConstants.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QWidget>
#include <QtTest>

class TestAppConstants : public QObject
{
    Q_OBJECT

private slots:
    void linksAreWellFormed()
    {
        QCOMPARE(AppConstants::kAppVersion, QStringLiteral("1.6.9"));
        const QStringList legal{AppConstants::kPrivacyPolicyUrlCn, AppConstants::kPrivacyPolicyUrlEn,
                                AppConstants::kServiceAgreementUrlCn, AppConstants::kServiceAgreementUrlEn};
        const QStringList paths{"/privacyPolicyForKeltoLumra", "/privacyPolicyForKeltoLumraEn",
                                "/serviceAgreementForKeltoLumra", "/serviceAgreementForKeltoLumraEn"};
        // The two lists are paired by index, so a page added to one needs its path at the same
        // position in the other.
        for (int i = 0; i < legal.size(); ++i) {
            const QUrl url(legal.at(i));
            QVERIFY2(url.isValid() && url.scheme() == "http" && !url.host().isEmpty(), qPrintable(legal.at(i)));
            QCOMPARE(url.path(), paths.at(i));
        }
        const QStringList secure{AppConstants::kOfficialSiteUrlCn, AppConstants::kOfficialSiteUrlGlobal,
                                 AppConstants::kBilibiliUrl, AppConstants::kDiscordUrl,
                                 AppConstants::kDouyinUrl, AppConstants::kFacebookUrl,
                                 AppConstants::kInstagramUrl, AppConstants::kTwitterUrl,
                                 AppConstants::kWeiboUrl, AppConstants::kXiaohongshuUrl,
                                 AppConstants::kYoutubeUrl};
        for (const QString &link : secure) {
            const QUrl url(link);
            QVERIFY2(url.isValid() && url.scheme() == "https" && !url.host().isEmpty(), qPrintable(link));
        }
        QVERIFY(AppConstants::kOfficialSiteUrlCn.endsWith('/'));
    }

    void transparentContainersShowTheParent()
    {
        QWidget parent;
        parent.resize(100, 100);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::red);
        palette.setColor(QPalette::Base, Qt::blue); // what a plain scroll area would paint
        parent.setPalette(palette);

        // The parent owns the area and setWidget hands the content to the area, so the stack-built
        // parent frees both.
        auto *area = new QScrollArea(&parent);
        area->setGeometry(0, 0, 100, 100);
        area->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);
        auto *content = new QWidget;
        content->setStyleSheet(AppConstants::kTransparentWidgetStyle);
        content->resize(100, 100);
        area->setWidget(content);

        const QImage shot = parent.grab().toImage();
        // With no frame, pixel (0, 0) belongs to the scroll area's inside and (50, 50) to the
        // content. Red at both means neither layer painted over the parent; blue would be the Base
        // colour.
        QCOMPARE(area->frameWidth(), 0);
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(50, 50), QColor(Qt::red));
    }
};

QTEST_MAIN(TestAppConstants)
#include "tst_appconstants.moc"
