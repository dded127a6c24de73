/*
 * Shows a column of clickable rows whose device part is rebuilt from scratch whenever the list is
 * set. The rows do not handle the mouse themselves: the popup filters their events, switches them
 * between normal, hover and selected looks and turns a press into a signal with the row's uid.
 * What kind a row is follows from its record alone, an empty uid meaning the fixed row at the
 * bottom, and that row changes its icon along with its look.
 */
#include "MainWidget/CDevicePopupWidget.h"

#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace {
constexpr int kRowHeight = 48;
constexpr int kRowWidth = 171;
constexpr int kNameWidth = 114;
const char kNameColourNormal[] = "#B3B3B3";
const char kTransparentSheet[] = "QLabel{background-color: transparent;border: none;}";
const char kHoverSheet[] = "QLabel{background-color: rgba(255, 255, 255, 0.3);border: none;}";
const char kSelectedSheet[] =
    "QLabel{image: url(:/resource/image/MainWidget/DevicePopupWidget/item_selected_background_4x.png);}";
const char kListIconDefault[] = ":/resource/image/MainWidget/DevicePopupWidget/deviceListIcon_default_4x.png";
const char kListIconHover[] = ":/resource/image/MainWidget/DevicePopupWidget/deviceListIcon_hover_4x.png";

QByteArray resourceBytes(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

CDevicePopupItem::CDevicePopupItem(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kRowWidth, kRowHeight);
    m_background = new QLabel(this);
    m_background->setGeometry(rect());
    m_image = new CDeviceImageWidget(QSize(30, 30), QRect(1, 1, 28, 28), QByteArray(), this);
    m_image->setGeometry(11, 9, 30, 30);
    m_name = new QLabel(this);
    m_name->setGeometry(52, 12, kNameWidth, 24);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The record is still empty here, so a new row starts out as the device-list row, icon
    // included, until setPluginInfo is called.
    setNormalLook();
}

void CDevicePopupItem::setPluginInfo(const kelto::var::PluginInfo &info)
{
    m_info = info;
    // A device must come with a non-empty uid; without one its name and thumbnail are ignored and
    // the row shows the device-list title.
    if (!isDeviceListRow()) {
        m_name->setText(kelto::widgets::elideText(look::font(16), kNameWidth, info.pluginName));
        // The visible name may be cut to fit 114 pixels, so the tooltip carries it in full.
        m_name->setToolTip(info.pluginName);
        m_image->setImage(info.thumbnailData);
    } else {
        m_name->setText(look::text(KeltoLumra_DevicePopupItem_Title_DeviceList));
        m_name->setToolTip(QString());
        m_image->setImage(resourceBytes(kListIconDefault));
    }
}

void CDevicePopupItem::setLook(const QString &backgroundSheet, const QString &colour)
{
    m_background->setStyleSheet(backgroundSheet);
    m_name->setStyleSheet(look::labelTextSheet(16, colour));
}

void CDevicePopupItem::setSelectedLook()
{
    m_selected = true;
    setLook(kSelectedSheet, look::kAccent);
}

void CDevicePopupItem::setNormalLook()
{
    m_selected = false;
    setLook(kTransparentSheet, kNameColourNormal);
    if (isDeviceListRow())
        m_image->setImage(resourceBytes(kListIconDefault));
}

void CDevicePopupItem::setHoverLook()
{
    setLook(kHoverSheet, look::kWhite);
    if (isDeviceListRow())
        m_image->setImage(resourceBytes(kListIconHover));
}

void CDevicePopupItem::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

CDevicePopupWidget::CDevicePopupWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(173, 123);
    setAttribute(Qt::WA_Hover);
    m_deviceListRow = new CDevicePopupItem(this);
    m_deviceListRow->setPluginInfo(kelto::var::PluginInfo());
    m_deviceListRow->setNormalLook();
    m_deviceListRow->installEventFilter(this);
}

void CDevicePopupWidget::setDeviceList(const QList<kelto::var::PluginInfo> &devices, const QString &usingUid)
{
    // The old rows are deleted at once, so pointers got earlier from deviceRows() are no longer
    // valid after this call.
    qDeleteAll(m_rows);
    m_rows.clear();
    const int n = devices.size();
    // With two devices the height is 48 * 2 + 88 = 184: rows at 12 and 60 end at 108, the
    // device-list row lies from 124 to 172, and paintEvent puts its line at 184 - 64 = 120. The
    // constants here, in heightFor and in paintEvent have to change together.
    setFixedHeight(heightFor(n));
    m_deviceListRow->setGeometry(1, kRowHeight * n + 28, kRowWidth, kRowHeight);
    m_deviceListRow->setPluginInfo(kelto::var::PluginInfo());
    m_deviceListRow->setNormalLook();
    for (int i = 0; i < n; ++i) {
        auto *row = new CDevicePopupItem(this);
        row->setGeometry(1, 12 + kRowHeight * i, kRowWidth, kRowHeight);
        row->setPluginInfo(devices.at(i));
        row->installEventFilter(this);
        if (!usingUid.isEmpty() && usingUid == devices.at(i).pluginUID)
            row->setSelectedLook();
        else
            row->setNormalLook();
        // Children added to a parent that is already visible stay hidden until shown.
        row->show();
        m_rows.append(row);
    }
    update();
}

bool CDevicePopupWidget::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<CDevicePopupItem *>(watched);
    if (!row || (row != m_deviceListRow && !m_rows.contains(row)))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The device-list row does not take the selected look here, and pressing it leaves the
        // selected device as it is.
        if (row == m_deviceListRow) {
            emit signalItemClicked(QString());
        } else {
            // Clears the device rows first so that at most one stays selected.
            for (CDevicePopupItem *other : qAsConst(m_rows))
                other->setNormalLook();
            row->setSelectedLook();
            emit signalItemClicked(row->pluginInfo().pluginUID);
        }
        // Consumes the press, so the row itself does not get it.
        return true;
    case QEvent::Enter:
        if (!row->isSelected())
            row->setHoverLook();
        break;
    case QEvent::Leave:
        if (!row->isSelected())
            row->setNormalLook();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CDevicePopupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QPen thin(look::white(25), 1);
    painter.setPen(thin);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect(), 2, 2);
    // Filling one pixel further in leaves the outline drawn above as a thin border.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#1E2022"));
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 2, 2);
    painter.setPen(thin);
    painter.drawLine(16, height() - 64, width() - 16, height() - 64);
}
