/*
 * Shows an icon that opens a popup of two-column notes on hover. setTip supplies the data: it
 * sizes and styles the icon, has the popup rebuild its rows and positions it, so the event filter
 * only has to show or hide it and swap the icon's image. m_sheetIndex carries the look chosen in
 * setTip over to the moment the pointer leaves.
 */
#include "CommonWidget/CVersionTipWidget.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString kDefaultIcon = QStringLiteral(":/resource/image/DevicePage/downloadTip_default_4x.png");
const QString kHoverIcon = QStringLiteral(":/resource/image/DevicePage/downloadTip_hover_4x.png");
constexpr int kPopupWidth = 260;
// The popup width less the 8 px layout margin on each side.
constexpr int kRowWidth = 244;
constexpr int kRowHeight = 21;
constexpr int kSpacing = 16;
} // namespace

namespace look = kelto::widgets::look;

CVersionTipPopup::CVersionTipPopup(QWidget *parent)
    : QWidget(parent)
    , m_labelSheet(look::labelTextSheet(14, QStringLiteral("#FFFFFF")))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(8, 20, 8, 20);
    m_layout->setSpacing(kSpacing);
    setFixedSize(kPopupWidth, 16);
}

CVersionTipPopup::Row CVersionTipPopup::splitNote(const QString &note)
{
    static const QRegularExpression wideGap(QStringLiteral("\\s{2,}"));
    // Two or more whitespace characters part the columns, so "Wheel base   1.2" gives "Wheel base"
    // and "1.2", while single spaces stay inside a column. Parts after the second are not shown,
    // and a note that starts with a wide gap has an empty left column.
    const QStringList parts = note.split(wideGap);
    if (parts.size() < 2)
        return {note.trimmed(), QString()};
    return {parts.at(0).trimmed(), parts.at(1).trimmed()};
}

void CVersionTipPopup::setNotes(const QStringList &notes)
{
    // takeAt only detaches an entry, so the row widget and its layout item are both deleted here.
    // Otherwise old rows would stay visible as children of the popup. Deleting a row also deletes
    // its labels and inner layout.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int n = notes.size();
    // Three notes give 63 + 32 + 32 = 127 px; an empty list gives 16, the height set in the
    // constructor.
    setFixedSize(kPopupWidth, n * kRowHeight + kSpacing * (n - 1) + 32);
    for (const QString &note : notes) {
        const Row row = splitNote(note);
        auto *rowWidget = new QWidget(this);
        rowWidget->setFixedWidth(kRowWidth);
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        auto *left = new QLabel(row.left, rowWidget);
        left->setTextFormat(Qt::PlainText);
        left->setStyleSheet(m_labelSheet);
        left->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        left->setWordWrap(false);
        left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *right = new QLabel(row.right, rowWidget);
        right->setTextFormat(Qt::PlainText);
        right->setStyleSheet(m_labelSheet);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps the right label at least as wide as its text, while the left one takes up the free
        // space.
        right->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        rowLayout->addWidget(left);
        rowLayout->addStretch();
        rowLayout->addWidget(right);
        m_layout->addWidget(rowWidget);
    }
}

void CVersionTipPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#2F3236")));
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 4, 4);
    painter.setPen(QPen(QColor(255, 255, 255, 25), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect(), 4, 4);
}

CVersionTipWidget::CVersionTipWidget(QWidget *parent)
    : QWidget(parent)
    , m_defaultSheet(QStringLiteral("QLabel { image: url(%1); }").arg(kDefaultIcon))
    , m_hoverSheet(QStringLiteral("QLabel { image: url(%1); }").arg(kHoverIcon))
    , m_icon(new QLabel(this))
{
    // Without this attribute the label gets no hover events and the filter below would never open
    // the popup.
    m_icon->setAttribute(Qt::WA_Hover);
    m_icon->installEventFilter(this);
    // Being a child of the window, the popup can extend past this widget, which is no larger than
    // the icon.
    m_popup = new CVersionTipPopup(window());
    m_popup->hide();
}

QString CVersionTipWidget::sheetOf(int index) const
{
    if (index == 0)
        return m_defaultSheet;
    if (index == 1)
        return m_hoverSheet;
    // Any other index gives an empty sheet, so the icon has no image.
    return QString();
}

void CVersionTipWidget::setTip(bool visible, QRect iconRect, QStringList notes, int sheetIndex)
{
    m_sheetIndex = sheetIndex;
    m_icon->setVisible(visible);
    // Only the size of iconRect applies to this widget; its x and y serve to place the popup, and
    // the owner positions the widget itself.
    resize(iconRect.size());
    m_icon->setGeometry(0, 0, iconRect.width(), iconRect.height());
    m_icon->setStyleSheet(sheetOf(sheetIndex));
    m_notes = notes;
    if (!m_popup)
        return;
    m_popup->setNotes(m_notes);
    // Uses the icon's width and height, so it must follow setGeometry. A 20 x 20 icon at (500,
    // 100) gives x = 500 - 120 + 88 = 468 and y = 100 + 20 + 53 = 173, in the coordinates of the
    // popup's parent.
    m_popup->move(iconRect.x() - (m_popup->width() - m_icon->width()) / 2 + 88,
                  iconRect.y() + m_icon->height() + 53);
}

bool CVersionTipWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_icon && m_popup) {
        if (event->type() == QEvent::HoverEnter) {
            m_popup->show();
            // Brings the popup above its sibling widgets in the window, which could otherwise
            // cover it.
            m_popup->raise();
            m_icon->setStyleSheet(m_hoverSheet);
        } else if (event->type() == QEvent::HoverLeave) {
            m_popup->hide();
            // With index 1 the icon already wears the hover image and keeps it, so hovering
            // changes only the popup.
            m_icon->setStyleSheet(m_sheetIndex == 1 ? m_hoverSheet : m_defaultSheet);
        }
    }
    // The event is passed on, not swallowed, so the label still handles its own hover events.
    return QWidget::eventFilter(watched, event);
}
