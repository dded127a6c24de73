/*
 * Shows which device is in use, driven by signals from SignalRelay. A start signal stores the uid,
 * switches the look and fills in name and thumbnail from a JSON catalogue that is kept in memory
 * and read again when its file becomes newer. A disconnect signal for that same uid brings back
 * the idle look. The stored uid is the card's main state: it decides which disconnects matter, and
 * it is what a click on the button sends out, empty while idle.
 */
#include "HomePage/CDeviceCardWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "HomePage/CDpiPixmapBlurWidget.h"
#include "common/CDpiPixmapWidget.h"
#include "core/CommonUtils.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>

namespace look = kelto::widgets::look;

namespace {

const QString kIdleBackground =
    QStringLiteral("://resource/image/HomePage/DeviceCardWidget/CDeviceCardWidget_background_4x.png");
const QString kInUseBackground =
    QStringLiteral("://resource/image/HomePage/DeviceCardWidget/CDeviceCardWidget_backgroundInUse_4x.png");
// The device page's catalogue is far smaller; a bigger file is not read.
constexpr qint64 kMaxCacheBytes = 16 * 1024 * 1024;

// The three-argument arg() fills all places in one pass, so a percent sign inside one value is not
// taken for another placeholder.
QString configButtonSheet(const QString &image, const QString &colour)
{
    return QStringLiteral("QLabel{image: url(%1); font-family: \"%2\"; font-weight: 400; font-size: 15px; "
                          "color: %3;}")
        .arg(image, QString::fromLatin1(look::kFontFamily), colour);
}

} // namespace

CConfigButton::CConfigButton(QWidget *parent)
    : QWidget(parent)
    , m_texts{look::text(KeltoLumra_CConfigButton_ConnectDevice), look::text(KeltoLumra_CConfigButton_Config)}
    , m_label(new QLabel(this))
    , m_normalSheet(configButtonSheet(
          QStringLiteral("://resource/image/HomePage/DeviceCardWidget/configButton_default_4x.png"),
          QStringLiteral("#FFFFFF")))
    , m_hoverSheet(configButtonSheet(
          QStringLiteral("://resource/image/HomePage/DeviceCardWidget/configButton_hover_4x.png"),
          QStringLiteral("#FFFFFF")))
    , m_pressedSheet(configButtonSheet(
          QStringLiteral("://resource/image/HomePage/DeviceCardWidget/configButton_clicked_4x.png"),
          QString::fromLatin1(look::kAccent)))
{
    // The label covers the whole button and carries image and text together, so changing the look
    // means swapping one style sheet. The three sheets are built once and reused.
    setFixedSize(188, 32);
    look::installPointerRule(this);
    m_label->setGeometry(0, 0, 188, 32);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(m_normalSheet);
    setTextIndex(0);
}

void CConfigButton::setTextIndex(int index)
{
    m_textIndex = index;
    m_label->setText(text());
}

QString CConfigButton::text() const
{
    // value() gives an empty string for an index outside the list, so a wrong index blanks the
    // button instead of reading out of range.
    return m_texts.value(m_textIndex);
}

// Turns pointer events on the button itself into looks and a click. The click is reported on
// release, with the index of the text shown at that moment. The event is then handed to the base
// class, so normal handling goes on.
bool CConfigButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::Press:
            m_label->setStyleSheet(m_pressedSheet);
            break;
        case look::PointerEvent::Release:
            // Back to the normal look even if the pointer is still over the button; the hover look
            // returns with the next HoverEnter.
            m_label->setStyleSheet(m_normalSheet);
            emit signalClicked(m_textIndex);
            break;
        case look::PointerEvent::HoverEnter:
            m_label->setStyleSheet(m_hoverSheet);
            break;
        case look::PointerEvent::HoverLeave:
            m_label->setStyleSheet(m_normalSheet);
            break;
        case look::PointerEvent::None:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

CInUseBtn::CInUseBtn(QWidget *parent)
    : QWidget(parent)
    , m_textLabel(new QLabel(this))
    , m_iconLabel(new QLabel(this))
{
    setFixedHeight(20);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setText(look::text(KeltoLumra_DeviceItem_Label_InUse));
    m_textLabel->setFixedHeight(20);
    m_textLabel->setStyleSheet(look::labelTextSheet(14, QStringLiteral("#14D050")));
    m_iconLabel->setFixedSize(32, 20);
    m_iconLabel->setStyleSheet(
        look::labelImageSheet(QStringLiteral("://resource/image/HomePage/DeviceCardWidget/CInUseBtn_icon_4x.png")));
    // Text, a gap of 6 and the icon's 32: a text 50 wide makes the badge 88 wide. The text must be
    // set before this, as the width is measured from it.
    setFixedWidth(textWidth() + 6 + 32);
    // Called directly because Qt holds back the resize event of a widget that is not yet shown.
    layOut();
}

int CInUseBtn::textWidth() const
{
    // Measured at size 14, the size given to the label's style sheet; the two must change together
    // or the text is cut or leaves a gap.
    return look::textAdvance(m_textLabel->text(), 14);
}

QSize CInUseBtn::sizeHint() const
{
    return QSize(textWidth() + 6 + 32, height());
}

void CInUseBtn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CInUseBtn::layOut()
{
    // With a text 50 wide the icon starts at x 56. The same 6 and 32 are used for the width in the
    // constructor and in sizeHint().
    const int w = textWidth();
    m_textLabel->setGeometry(0, 0, w, 20);
    m_iconLabel->setGeometry(w + 6, 0, 32, 20);
}

CDeviceCardWidget::CDeviceCardWidget(QWidget *parent)
    : QWidget(parent)
    , m_background(new kelto::widgets::CDpiPixmapWidget(this))
    , m_configButton(nullptr)
    , m_inUseBadge(nullptr)
    , m_nameLabel(nullptr)
    , m_thumbnail(nullptr)
{
    // The children are placed at fixed positions inside 368 by 314. Thumbnail, name and badge
    // start hidden, which together with text index 0 is the idle look that showIdle() restores.
    setFixedSize(368, 314);
    m_background->setGeometry(rect());
    m_background->setImage(kIdleBackground, m_background->size());

    m_thumbnail = new kelto::widgets::CDpiPixmapBlurWidget(this);
    m_thumbnail->setGeometry(20, 24, 226, 226);
    m_thumbnail->hide();
    // Created after the thumbnail, so it is stacked above it: the two overlap between x 152 and
    // 246.
    m_nameLabel = new QLabel(this);
    m_nameLabel->setGeometry(152, 121, 196, 72);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setTextFormat(Qt::PlainText); // a catalogue name is shown as written
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_nameLabel->setStyleSheet(look::labelTextSheet(24, QStringLiteral("#FFFFFF"), 440));
    m_nameLabel->hide();
    m_configButton = new CConfigButton(this);
    m_configButton->setGeometry(90, 262, 188, 32);
    m_inUseBadge = new CInUseBtn(this);
    // Keeps the badge's right edge at x 348, 20 from the card's edge, whatever the translated
    // text's width: a badge 88 wide starts at x 260.
    m_inUseBadge->move(348 - m_inUseBadge->width(), 20);
    m_inUseBadge->hide();

    SignalRelay *relay = SignalRelay::instance();
    connect(relay, &SignalRelay::signalStartUsing, this, &CDeviceCardWidget::slotOnStartUsing);
    connect(relay, &SignalRelay::signalPluginConnected, this, &CDeviceCardWidget::slotOnPluginConnected);
    connect(m_configButton, &CConfigButton::signalClicked, this, &CDeviceCardWidget::slotOnConfigButtonClicked);

    // Read once, here. Languages other than English use the zh-CN catalogue, and the cache path
    // stays fixed for the card's lifetime.
    m_language = GlobalI18n::instance()->language() == kelto::i18n::English ? QStringLiteral("en-US")
                                                                             : QStringLiteral("zh-CN");
    m_cachePath =
        kelto::platform::applicationDirPath() + QLatin1Char('/') + kelto::settings::catalogueCacheFile(m_language);
}

CDeviceCardWidget::~CDeviceCardWidget()
{
    // The relay is reached through instance() and is not owned by the card. Cutting both
    // directions here means no signal can arrive once the members start to go.
    disconnect(SignalRelay::instance(), nullptr, this, nullptr);
    disconnect(this, nullptr, SignalRelay::instance(), nullptr);
}

// Also handles a change from one device to another without passing through idle, since each part
// is set anew. If the catalogue has no row for the uid, the card still shows the in-use look, with
// an empty name and no thumbnail path.
void CDeviceCardWidget::slotOnStartUsing(QString uid)
{
    m_usingUid = uid;
    m_background->setImage(kInUseBackground, m_background->size());
    m_configButton->setTextIndex(1);
    m_inUseBadge->show();
    const QPair<QString, QString> info = lookupDeviceInfo(uid);
    m_thumbnail->setImage(info.first, m_thumbnail->size());
    m_thumbnail->show();
    m_nameLabel->setText(info.second);
    m_nameLabel->show();
}

void CDeviceCardWidget::slotOnPluginConnected(QString uid, bool connected)
{
    // Connects, and disconnects of other devices, change nothing: with A in use, B going away
    // leaves the card as it is.
    if (connected || uid != m_usingUid)
        return;
    showIdle();
}

void CDeviceCardWidget::showIdle()
{
    // Cleared so that a later click sends an empty uid, and a repeated disconnect of the old
    // device no longer matches.
    m_usingUid.clear();
    m_background->setImage(kIdleBackground, m_background->size());
    m_configButton->setTextIndex(0);
    m_inUseBadge->hide();
    m_thumbnail->hide();
    m_nameLabel->hide();
    m_nameLabel->clear();
}

void CDeviceCardWidget::slotOnConfigButtonClicked(int)
{
    emit SignalRelay::instance()->signalDeviceCardWidgetClicked(m_usingUid);
}

QPair<QString, QString> CDeviceCardWidget::lookupDeviceInfo(const QString &uid)
{
    QString thumbnailPath;
    QString name;
    m_cacheInfo.setFile(m_cachePath);
    // QFileInfo caches what it reads, so without a refresh a rewritten file could keep its old
    // time.
    m_cacheInfo.refresh();
    // A failed reload leaves the loaded flag false, so the next lookup tries again even if the
    // file's time has not changed.
    if (!m_catalogueLoaded || m_catalogueTime < m_cacheInfo.lastModified()) {
        if (!reloadCatalogueCache())
            return {};
    }
    // A missing key gives an undefined value, which is no array, so it ends here as well.
    const QJsonValue list = m_catalogue.value(QStringLiteral("list"));
    if (!list.isArray())
        return {};
    for (const QJsonValue &row : list.toArray()) {
        if (!row.isObject())
            continue;
        const QJsonObject object = row.toObject();
        // The first row with this uid decides; the loop stops there even if its thumbnail is
        // refused, and the name is still returned.
        if (object.value(QStringLiteral("pluginUID")).toString() != uid)
            continue;
        name = object.value(QStringLiteral("pluginName")).toString();
        const QString thumbnail = object.value(QStringLiteral("thumbnailFile")).toString();
        // Only a regular file: the path comes from a file on disk, and a
        // FIFO or device there would block or never end when read.
        if (!thumbnail.isEmpty() && QFileInfo(thumbnail).isFile())
            thumbnailPath = thumbnail;
        break;
    }
    return {thumbnailPath, name};
}

bool CDeviceCardWidget::reloadCatalogueCache()
{
    m_cacheInfo.setFile(m_cachePath);
    m_cacheInfo.refresh();
    // Each failure also drops the catalogue held so far, so lookups give empty strings rather than
    // old rows. It returns false so that a check can log and leave in one statement.
    const auto fail = [this](const char *why) {
        qWarning().noquote() << "[CDeviceCardWidget] 设备目录缓存不可用:" << why << m_cachePath;
        m_catalogue = QJsonObject();
        m_catalogueLoaded = false;
        return false;
    };
    if (!m_cacheInfo.exists())
        return fail("missing");
    const QByteArray bytes = kelto::utils::readFileBytes(m_cachePath, kMaxCacheBytes);
    // An existing file of zero bytes ends here too, and is logged as unreadable.
    if (bytes.isEmpty())
        return fail("unreadable");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail("malformed");
    // Stored only once the text has parsed as an object. The file's time is kept beside it for the
    // comparison in lookupDeviceInfo().
    m_catalogue = document.object();
    m_catalogueLoaded = true;
    m_catalogueTime = m_cacheInfo.lastModified();
    return true;
}
