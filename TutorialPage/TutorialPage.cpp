/*
 * Loads the tutorial centre as a chain: each reply slot stores its results and starts the next
 * request, and the last one merges the data and shows the content. The batch slots take item
 * replies with finished false and a closing reply with finished true, which alone moves the chain
 * on or ends it. Once m_loaded is set the reply slots ignore what comes, and painting of the
 * content begins. From then on choosing a product only swaps data already held. The browser view
 * and its bar are made when a tutorial is first opened and are reused afterwards.
 */
#include "TutorialPage/TutorialPage.h"

#include "CommonWidget/CLottieWidget.h"
#include "CommonWidget/CTutorialComboBox.h"
#include "CommonWidget/WidgetLook.h"
#include "TutorialPage/CTutorialRetryWidget.h"
#include "TutorialPage/CTutorialScrollWidget.h"
#include "TutorialPage/CWebBar.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SignalRelay.h"
#include "core/TrackEvents.h"
#include "core/TranslationKeys.h"
#include "CommonWidget/browser/CCustomCefView.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <spdlog/spdlog.h>

namespace look = kelto::widgets::look;

namespace {
const char kProductWord[] = "Tessik";
const char kLoadingAnimation[] = ":/resource/json/networkLoading.json";
constexpr int kReloadDelayMs = 50;
// The chooser's column in main-window coordinates: the largest popup and the button.
const QRect kChooserColumn(302, 506, 194, 248);
// These values are in this page's own coordinates, unlike the rectangle above: the same column
// starts at x = 302 there and at 214 here. If the page moves in the main window, that rectangle
// must change too.
constexpr int kChooserLeft = 214;
constexpr int kChooserColumnWidth = 194;
// The popup's lower edge, 12 above the button's top at 682. A taller popup therefore grows
// upwards.
constexpr int kChooserPopupBottom = 670;
const QRect kWebBarGeometry(0, 0, 1208, 44);
const QRect kWebViewGeometry(0, 44, 1208, 707);
const QRect kListPanel(636, 78, 550, 662);
const QRect kProductNameRect(91, 626, 450, 48);
const QRect kProductPictureRect(91, 156, 450, 450);

// The API's language word for the interface language; empty keeps nothing.
QString productLanguage(int language)
{
    switch (language) {
    case kelto::i18n::Chinese:
        return QStringLiteral("cn");
    case kelto::i18n::English:
        return QStringLiteral("en");
    default:
        return QString();
    }
}

// The page's heavier texts (weight 440 in the style sheets).
QFont mediumFont(int pixelSize)
{
    QFont font = look::font(pixelSize);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

TutorialPage::TutorialPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("TutorialPage");
    setFixedSize(1210, 752);

    const QString title = look::text(KeltoLumra_TutorialPage_Title_TutorialCenter);
    // The label and the strip under it are sized from the measured text, so they follow the
    // translation: a width of 120 gives a label of 124 and a strip of 156.
    const int titleWidth = QFontMetrics(mediumFont(28)).horizontalAdvance(title);
    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setObjectName("label_tutorialCenterText");
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setGeometry(20, 20, titleWidth + 4, 42);
    m_titleLabel->raise();
    m_titleDecoration = new QLabel(this);
    m_titleDecoration->setObjectName("label_tutorialCenterBackground");
    m_titleDecoration->setGeometry(20, 53, titleWidth + 36, 9);
    // The strip spans y 53 to 62 and overlaps the lower part of the label, which spans 20 to 62,
    // so it has to lie beneath the text.
    m_titleDecoration->lower();

    m_chooserButton = new CTutorialComboBoxButton(this);
    // Centres the button in the column: a width of 94 gives (194 - 94) / 2 + 214 = 264.
    m_chooserButton->move((kChooserColumnWidth - m_chooserButton->width()) / 2 + kChooserLeft, 682);

    m_sectionLabel = new QLabel(look::text(KeltoLumra_TutorialPage_Label_ProductTutorial), this);
    m_sectionLabel->setObjectName("label_productTutorial");
    m_sectionLabel->setGeometry(656, 98, 280, 30);
    m_sectionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_loading = new CLottieWidget(this);
    m_loading->setGeometry(455, 226, 300, 300);
    m_loading->load(kLoadingAnimation);
    m_loading->hide();
    m_loading->stop();

    m_tutorialList = new CTutorialScrollWidget(this);
    m_tutorialList->move(648, 142);

    m_retryWidget = new CTutorialRetryWidget(this);
    m_retryWidget->move(408, 208);
    m_retryWidget->hide();

    setContentVisible(false);

    connect(m_chooserButton, &CTutorialComboBoxButton::signalClicked, this, &TutorialPage::slotOnPopup);
    connect(m_retryWidget, &CTutorialRetryWidget::signalClicked, this, &TutorialPage::slotOnRetry);
    // The reply slots are connected before the first request goes out, so that even an immediate
    // reply is received.
    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalGetTutorialDetailImageBatchReply, this,
            &TutorialPage::slotOnGetTutorialDetailImageBatchReply);
    connect(api, &HttpApiHelper::signalGetTutorialDetailInfoBatchReply, this,
            &TutorialPage::slotOnGetTutorialDetailInfoBatchReply);
    connect(api, &HttpApiHelper::signalGetTutorialDeviceImageBatchReply, this,
            &TutorialPage::slotOnGetTutorialDeviceImageBatchReply);
    connect(api, &HttpApiHelper::signalGetTutorialAllDeviceInfoReply, this,
            &TutorialPage::slotOnGetTutorialAllDeviceInfoReply);

    showLoading();
    api->getTutorialAllDeviceInfo();
    connect(SignalRelay::instance(), &SignalRelay::signalClosePopup, this, &TutorialPage::slotOnClosePopup);
}

// A host is required as well as the scheme, so an empty string, a relative path and a local file
// address are all refused.
bool TutorialPage::isViewableAddress(const QString &url)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Switches the child widgets only. The panel, product name and picture are painted by paintEvent
// according to m_loaded, hence the update() to redraw them.
void TutorialPage::setContentVisible(bool visible)
{
    m_chooserButton->setVisible(visible);
    m_sectionLabel->setVisible(visible);
    m_tutorialList->setVisible(visible);
    update();
}

void TutorialPage::showLoading()
{
    m_loading->show();
    m_loading->play();
}

// The common end of a failed stage. The chooser and list need no hiding, because they are first
// shown after a full success. Data already collected stays until the next run clears it, stage by
// stage.
void TutorialPage::showRetryState()
{
    m_loading->hide();
    m_loading->stop();
    m_loaded = false;
    m_currentPicture = QPixmap();
    m_retryWidget->show();
    update();
}

void TutorialPage::slotOnGetTutorialAllDeviceInfoReply(QJsonObject reply)
{
    if (m_loaded)
        return; // the content is shown once; a late reply changes nothing
    if (reply.isEmpty()) {
        showRetryState();
        return;
    }
    m_products.clear();
    m_productIdByName.clear();
    m_productImageByName.clear();
    const QJsonArray list = reply.value("content").toObject().value("list").toArray();
    if (list.isEmpty()) {
        showRetryState();
        return;
    }
    const QString language = productLanguage(GlobalI18n::instance()->language());
    QStringList pictures;
    for (const QJsonValue &value : list) {
        const QJsonObject element = value.toObject();
        const QString id = element.value("id").toString();
        const QString name = element.value("productName").toString();
        const QString lang = element.value("lang").toString();
        const QString imgUrl = element.value("imgUrl").toString();
        // With an unsupported interface language the word is empty, and the isEmpty() test then
        // drops every product; without it, a product with an empty lang would match. The name test
        // is case-sensitive.
        if (!name.contains(QLatin1String(kProductWord), Qt::CaseSensitive) || imgUrl.isEmpty() || language.isEmpty()
            || lang != language)
            continue;
        // Both lists grow together, so position i means the same product in each. The picture
        // reply's index depends on this: if products 0 and 2 of the answer are kept, their
        // pictures are requested as 0 and 1.
        m_products.append({name, QByteArray(), id});
        pictures.append(imgUrl);
    }
    HttpApiHelper::instance()->getTutorialDeviceImageBatch(pictures);
}

void TutorialPage::slotOnGetTutorialDeviceImageBatchReply(bool finished, bool success, int index, QByteArray image)
{
    if (m_loaded)
        return;
    // A failed item leaves its product without a picture but does not end the stage; only the
    // closing reply can do that. The range check keeps a stray index from reaching outside
    // m_products.
    if (!finished) {
        if (success && index >= 0 && index < m_products.size())
            m_products[index].image = image;
        return;
    }
    if (!success) {
        showRetryState();
        return;
    }
    // Emptied before the new requests, so that a retry does not mix in lists from an earlier
    // attempt.
    m_details.clear();
    QStringList ids;
    for (const TutorialProduct &product : qAsConst(m_products))
        ids.append(product.productId);
    HttpApiHelper::instance()->getTutorialDetailInfoBatch(ids);
}

void TutorialPage::slotOnGetTutorialDetailInfoBatchReply(bool finished, bool success, int, QString productId,
                                                         QVector<kelto::var::TutorialDetail> details)
{
    if (m_loaded)
        return;
    // Stored by product id, so the lists may arrive in any order and the index is not needed. A
    // product whose list failed gets no entry and is dropped later by mergeTutorialData().
    if (!finished) {
        if (success)
            m_details[productId] = details;
        return;
    }
    if (!success) {
        showRetryState();
        return;
    }
    m_detailImages.clear();
    QVector<TutorialImageItem> items;
    // Requests go out by product id, in the map's order, and within a product in the order of its
    // tutorials. mergeTutorialData() pairs pictures with tutorials by position, so this order
    // matters.
    for (auto it = m_details.cbegin(); it != m_details.cend(); ++it) {
        for (const kelto::var::TutorialDetail &detail : it.value())
            items.append({it.key(), detail.imgUrl});
    }
    HttpApiHelper::instance()->getTutorialDetailImageBatch(items);
}

void TutorialPage::slotOnGetTutorialDetailImageBatchReply(bool finished, bool success, int, QByteArray image,
                                                          QString productId)
{
    if (m_loaded)
        return;
    if (!finished) {
        if (success)
            m_detailImages.append({productId, image});
        return;
    }
    if (!success) {
        showRetryState();
        return;
    }
    showContent();
}

// Joins the results of the separate stages before anything is shown: it drops products without
// tutorials, builds the lookups by name, and moves the pictures into the details.
void TutorialPage::mergeTutorialData()
{
    QVector<TutorialProduct> kept;
    for (const TutorialProduct &product : qAsConst(m_products)) {
        // value() gives an empty list for an unknown id, so a product whose list failed and one
        // with no tutorials are dropped alike, and no empty entry is added to the map as
        // operator[] would do.
        if (!m_details.value(product.productId).isEmpty())
            kept.append(product);
    }
    m_products = kept;
    for (const TutorialProduct &product : qAsConst(m_products)) {
        // The chooser reports only a product's name, so showProduct() needs lookups by name. If
        // two products share a name, the later one replaces the earlier in both maps.
        m_productIdByName[product.productName] = product.productId;
        m_productImageByName[product.productName] = product.image;
    }
    QMap<QString, QVector<QByteArray>> picturesByProduct;
    for (const DetailImage &picture : qAsConst(m_detailImages))
        picturesByProduct[picture.productId].append(picture.image);
    for (const TutorialProduct &product : qAsConst(m_products)) {
        auto detailIt = m_details.find(product.productId);
        const QVector<QByteArray> pictures = picturesByProduct.value(product.productId);
        // Stops at the shorter of the two lists: with three tutorials and two pictures, the third
        // tutorial keeps the image it had.
        for (int i = 0; detailIt != m_details.end() && i < detailIt->size() && i < pictures.size(); ++i)
            (*detailIt)[i].image = pictures.at(i);
    }
}

void TutorialPage::showContent()
{
    mergeTutorialData();
    if (m_products.isEmpty()) {
        // Cannot come from a successful run of the stages; never shows an empty chooser.
        showRetryState();
        return;
    }
    if (m_chooserPopup) {
        m_chooserPopup->close();
        m_chooserPopup->deleteLater();
    }
    QStringList names;
    QVector<QByteArray> icons;
    for (const TutorialProduct &product : qAsConst(m_products)) {
        names.append(product.productName);
        icons.append(product.image);
    }
    m_chooserPopup = new CTutorialComboBoxPopup(names, icons, this);
    connect(m_chooserPopup, &CTutorialComboBoxPopup::signalClicked, this,
            &TutorialPage::slotOnTutorialComboBoxPopupItemClicked);
    // Needs the popup's final height, so it comes after construction: a height of 164 puts the top
    // at 670 - 164 = 506.
    m_chooserPopup->move(kChooserLeft, kChooserPopupBottom - m_chooserPopup->height());
    m_chooserPopup->hide();

    // The empty case has returned above, so first() is valid here. The first product kept becomes
    // the initial choice.
    const QString first = names.first();
    m_chooserPopup->setCurrentItem(first);
    showProduct(first);

    m_loading->hide();
    m_loading->stop();
    // From here the reply slots return at once, and paintEvent draws the panel, name and picture.
    m_loaded = true;
    m_retryWidget->hide();
    setContentVisible(true);
}

// Sets what paintEvent reads but does not ask for a repaint; callers do that through update() or
// setContentVisible(). An unknown name or an undecodable image gives a null picture, which is not
// drawn, and an unknown name also gives an empty list.
void TutorialPage::showProduct(const QString &name)
{
    m_currentProductName = name;
    QPixmap picture;
    if (m_productImageByName.contains(name))
        picture.loadFromData(m_productImageByName.value(name));
    m_currentPicture = picture;
    m_tutorialList->setTutorialList(m_details.value(m_productIdByName.value(name)));
}

// Starts again from the first stage. The retry panel can only be showing while m_loaded is false,
// so the new replies are accepted.
void TutorialPage::slotOnRetry()
{
    showLoading();
    m_retryWidget->hide();
    HttpApiHelper::instance()->getTutorialAllDeviceInfo();
}

void TutorialPage::slotOnPopup(bool open)
{
    if (m_chooserPopup) {
        m_chooserPopup->setVisible(open);
        if (open)
            m_chooserPopup->raise();
    }
}

void TutorialPage::slotOnTutorialComboBoxPopupItemClicked(QString productName)
{
    if (m_chooserPopup) {
        m_chooserPopup->hide();
        m_chooserPopup->setCurrentItem(productName);
    }
    showProduct(productName);
    // The popup was closed by a choice and not by the button, so the button's state is reset to go
    // with it.
    m_chooserButton->resetState();
    update();
}

void TutorialPage::slotOnClosePopup(QPoint pos)
{
    // Presses inside the column are left to the popup and button themselves. For example, (310,
    // 600) is ignored here, while (600, 300) closes the popup.
    if (kChooserColumn.contains(pos) || !m_loaded)
        return;
    if (m_chooserPopup)
        m_chooserPopup->hide();
    m_chooserButton->resetState();
}

void TutorialPage::slotOnTutorialScrollItemClicked(QString url, QString title)
{
    // Checked before anything is created or shown, so a refused address leaves the bar and an open
    // view as they were.
    if (!isViewableAddress(url)) {
        spdlog::warn("[TutorialPage] 教程地址不是 http/https，已忽略：{}", url.toStdString());
        return;
    }
    if (!m_webBar) {
        m_webBar = new CWebBar(this);
        m_webBar->setGeometry(kWebBarGeometry);
        connect(m_webBar, &CWebBar::signalClicked, this, &TutorialPage::slotOnWebBarClicked);
    }
    m_webBar->show();
    m_webBar->raise();
    if (m_webView) {
        m_webView->navigateToUrl(QStringLiteral("about:blank"));
        // The view may be gone when the timer fires, so the lambda holds a QPointer and tests it.
        // Passing this as the context also drops the call if the page is destroyed first.
        QPointer<CCustomCefView> view = m_webView;
        QTimer::singleShot(kReloadDelayMs, this, [view, url] {
            if (!view)
                return;
            view->setUrl(url);
            view->navigateToUrl(url);
            view->show();
            view->raise();
        });
    } else {
        QCefSetting setting;
        m_webView = new CCustomCefView(url, &setting, this);
        m_webView->setUrl(url);
        m_webView->setGeometry(kWebViewGeometry);
        m_webView->show();
        m_webView->raise();
    }
    // Reached only for an accepted address, on first and later openings alike.
    trackClick("tutorial_entry", "tutorial_tab", QStringLiteral("教程"), "tutorial_tab",
                             "evt_550e8400-e29b-41d4-a716-446655440038", "tutorial", "tut_001",
                             QJsonObject{{"action", "tutorial_link"}, {"tutorial_url", url},
                                         {"tutorial_title", title}});
}

void TutorialPage::slotOnWebBarClicked(int action)
{
    switch (action) {
    case CWebBar::Reload:
        if (m_webView)
            m_webView->browserReload();
        break;
    case CWebBar::InitialLink:
        if (m_webView)
            m_webView->navigate();
        break;
    case CWebBar::CloseView:
        // The view and bar are hidden, not deleted, so the next tutorial finds both and takes the
        // reuse path.
        if (m_webView)
            m_webView->hide();
        if (m_webBar)
            m_webBar->hide();
        break;
    default:
        break;
    }
}

void TutorialPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Until loading succeeds only the style sheet background is painted here; the loading
    // animation and the retry panel are child widgets that draw themselves.
    if (!m_loaded)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawRoundedRect(kListPanel, 8, 8);

    painter.setFont(mediumFont(32));
    painter.setPen(Qt::white);
    painter.drawText(kProductNameRect, Qt::AlignCenter, m_currentProductName);

    if (!m_currentPicture.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // Scaled to device pixels and then marked with the ratio, which keeps it sharp on dense
        // screens. At a ratio of 2, a 1000 by 500 picture becomes 900 by 450 pixels and is drawn
        // 450 by 225, centred in the square. The stored picture keeps its full size, so repeated
        // paints lose no quality.
        QPixmap scaled =
            m_currentPicture.scaled(kProductPictureRect.size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        QRect target(QPoint(0, 0), scaled.size() / dpr);
        target.moveCenter(kProductPictureRect.center());
        painter.drawPixmap(target, scaled);
    }
}
