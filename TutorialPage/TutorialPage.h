#pragma once

#include "CommonWidget/CTutorialComboBox.h"
#include "core/TutorialDetail.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class CCustomCefView;
class CLottieWidget;
class CTutorialRetryWidget;
class CTutorialScrollWidget;
class CWebBar;
class QLabel;

// The tutorial centre (page 3 of the main window): the tutorials of the
// maker's products whose name holds "Tessik", fetched in four stages (the
// products, their pictures, their tutorial lists, the tutorials' pictures).
// Only when all four succeed does it show the product chooser, the chosen
// product's picture and name and its tutorial list; any failure shows the
// retry panel instead. A tutorial opens in a browser view under a small bar.
class TutorialPage : public QWidget
{
    Q_OBJECT
public:
    struct TutorialProduct
    {
        QString productName;
        QByteArray image;
        QString productId;
    };
    struct DetailImage
    {
        QString productId;
        QByteArray image;
    };

    explicit TutorialPage(QWidget *parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QString currentProductName() const { return m_currentProductName; }
    QPixmap currentProductPicture() const { return m_currentPicture; }
    QVector<TutorialProduct> products() const { return m_products; }
    CTutorialRetryWidget *retryWidget() const { return m_retryWidget; }
    CLottieWidget *loadingAnimation() const { return m_loading; }
    CTutorialScrollWidget *tutorialList() const { return m_tutorialList; }
    CTutorialComboBoxButton *chooserButton() const { return m_chooserButton; }
    CTutorialComboBoxPopup *chooserPopup() const { return m_chooserPopup; }
    CWebBar *webBar() const { return m_webBar; }
    CCustomCefView *webView() const { return m_webView; }

    // Where the browser view may go: only http and https addresses.
    static bool isViewableAddress(const QString &url);

public slots:
    void slotOnTutorialScrollItemClicked(QString url, QString title);
    void slotOnWebBarClicked(int action);
    void slotOnGetTutorialAllDeviceInfoReply(QJsonObject reply);
    void slotOnGetTutorialDeviceImageBatchReply(bool finished, bool success, int index, QByteArray image);
    void slotOnGetTutorialDetailInfoBatchReply(bool finished, bool success, int index, QString productId,
                                               QVector<kelto::var::TutorialDetail> details);
    void slotOnGetTutorialDetailImageBatchReply(bool finished, bool success, int index, QByteArray image,
                                                QString productId);
    void slotOnRetry();
    void slotOnPopup(bool open);
    void slotOnTutorialComboBoxPopupItemClicked(QString productName);
    void slotOnClosePopup(QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setContentVisible(bool visible);
    void showRetryState();
    void showContent();
    void mergeTutorialData();
    void showProduct(const QString &name);
    void showLoading();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_titleDecoration = nullptr;
    CTutorialComboBoxButton *m_chooserButton = nullptr;
    QPointer<CTutorialComboBoxPopup> m_chooserPopup;
    QLabel *m_sectionLabel = nullptr;
    CLottieWidget *m_loading = nullptr;
    CTutorialScrollWidget *m_tutorialList = nullptr;
    CTutorialRetryWidget *m_retryWidget = nullptr;
    CWebBar *m_webBar = nullptr;
    CCustomCefView *m_webView = nullptr;

    QVector<TutorialProduct> m_products;
    QMap<QString, QVector<kelto::var::TutorialDetail>> m_details;
    QMap<QString, QString> m_productIdByName;
    QMap<QString, QByteArray> m_productImageByName;
    QVector<DetailImage> m_detailImages;
    bool m_loaded = false;
    QString m_currentProductName;
    QPixmap m_currentPicture;
};
