/*
 * Shows tutorials as a scrolling column of clickable rows. Each fill discards the old rows, builds
 * new ones from the entries and connects their clicks to a slot of the list's parent widget. A row
 * filters its own events to track its hover and pressed look, which paintEvent turns into a tint,
 * and reports a press with its address and title.
 */
#include "TutorialPage/CTutorialScrollWidget.h"

#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = kelto::widgets::look;

namespace {
// Narrower than the 322-pixel labels, so elided text keeps 20 pixels to spare.
constexpr int kTextWidth = 302;
const QRect kPictureRect(8, 6, 140, 93);

QLabel *entryLabel(const char *name, int y, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(172, y, 322, 28);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

CTutorialScrollItem::CTutorialScrollItem(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(502, 105);
    setAttribute(Qt::WA_Hover);
    // The row is its own filter, so eventFilter runs before the widget's normal handlers.
    installEventFilter(this);
    m_title = entryLabel("label_productTutorial_title", 20, this);
    m_content = entryLabel("label_productTutorial_content", 56, this);
}

void CTutorialScrollItem::setImage(const QByteArray &image)
{
    QPixmap picture;
    picture.loadFromData(image);
    // Decoding goes into a fresh pixmap, so bytes that cannot be read leave the row without a
    // picture instead of keeping the previous one.
    m_picture = picture;
}

void CTutorialScrollItem::setTitle(const QString &title)
{
    // The whole title is kept because the label may hold a shortened one, and the click signal
    // must carry the full text.
    m_fullTitle = title;
    m_title->setText(kelto::widgets::elideText(look::font(18), kTextWidth, title));
}

void CTutorialScrollItem::setContent(const QString &text)
{
    m_content->setText(kelto::widgets::elideText(look::font(16), kTextWidth, text));
}

void CTutorialScrollItem::setUrl(const QString &url)
{
    m_url = url;
}

void CTutorialScrollItem::setLook(int look)
{
    m_look = look;
    update();
}

bool CTutorialScrollItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::Press:
            setLook(Pressed);
            // Sent on press, not on release. Release then returns the row to Normal even with the
            // pointer still over it, until the next HoverEnter.
            emit signalClicked(m_url, m_fullTitle);
            break;
        case look::PointerEvent::Release:
            setLook(Normal);
            break;
        case look::PointerEvent::HoverEnter:
            setLook(Hover);
            break;
        case look::PointerEvent::HoverLeave:
            setLook(Normal);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTutorialScrollItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (!m_picture.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // Scaled in device pixels to stay sharp, then placed in logical ones. At a ratio of 2 the
        // box is 280 x 186; a 400 x 300 picture becomes 248 x 186, which is 124 x 93 on the page,
        // centred in the 140-wide frame.
        QPixmap scaled = m_picture.scaled(kPictureRect.size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        QRect target(QPoint(0, 0), scaled.size() / dpr);
        target.moveCenter(kPictureRect.center());
        kelto::widgets::drawRoundedPixmap(&painter, target, scaled, 8, true, true, true, true);
    }
    // Drawn after the picture so the tint covers it too; the labels are child widgets and are
    // painted above the tint.
    if (m_look == Hover || m_look == Pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look::white(m_look == Hover ? 25 : 51));
        painter.drawRoundedRect(rect(), 4, 4);
    }
}

CTutorialScrollWidget::CTutorialScrollWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(520, 580);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setGeometry(0, 0, 520, 580);
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);
    m_scrollArea->setVerticalScrollBar(new CCustomScrollBar(10, 4, 0, m_scrollArea));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A row of 502 plus this margin of 8 takes 510 of the 520 pixels, leaving 10 beside them.
    m_layout->setContentsMargins(0, 0, 8, 0);
    m_layout->setSpacing(21);
    m_scrollArea->setWidget(m_content);
}

void CTutorialScrollWidget::setTutorialList(const QVector<kelto::var::TutorialDetail> &entries)
{
    // takeAt releases just the layout item, so the widget needs its own removal. Closing hides the
    // row at once, and the deferred delete lets a refill start from a row's own click signal.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->close();
            widget->deleteLater();
        }
        delete item;
    }
    for (const kelto::var::TutorialDetail &entry : entries) {
        // The parent given here is temporary: addWidget moves the row under m_content.
        auto *item = new CTutorialScrollItem(this);
        item->setImage(entry.image);
        item->setTitle(entry.title);
        item->setContent(entry.titles);
        item->setUrl(entry.url);
        // The parent is looked up at each fill and must declare this slot with exactly these
        // argument types, as the match is made by name at run time. Without a parent the rows
        // still show, but their clicks reach nobody.
        if (parentWidget())
            connect(item, SIGNAL(signalClicked(QString, QString)), parentWidget(),
                    SLOT(slotOnTutorialScrollItemClicked(QString, QString)));
        m_layout->addWidget(item);
    }
}

QList<CTutorialScrollItem *> CTutorialScrollWidget::items() const
{
    // Follows the layout, so the result is in display order and leaves out discarded rows that
    // still await deletion.
    QList<CTutorialScrollItem *> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto *item = qobject_cast<CTutorialScrollItem *>(m_layout->itemAt(i)->widget()))
            out.append(item);
    }
    return out;
}
