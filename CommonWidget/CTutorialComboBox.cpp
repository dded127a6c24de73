/*
 * Builds the parts of a drop-down: a button as wide as its translated caption needs, rows that
 * paint their own icon and text, and a popup that stacks the rows in a scroll area. A click on a
 * row is passed on as the popup's own signal, carrying the row's text. Selection goes by that text
 * too, so names serve as keys as well as captions.
 */
#include "CommonWidget/CTutorialComboBox.h"

#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

#include <QMargins>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kArrowDefault = QStringLiteral("://resource/image/TutorialPage/switchButton_default.svg");
const QString kArrowHover = QStringLiteral("://resource/image/TutorialPage/switchButton_hover.svg");
const QString kArrowClicked = QStringLiteral("://resource/image/TutorialPage/switchButton_clicked.svg");
const QString kPopupBackground = QStringLiteral("://resource/image/TutorialPage/CTutorialComboBoxPopup_background_4x.png");
const QString kAccent = QStringLiteral("#FF5500");
// Equals the 28 px row height plus the 12 given to combo::setUpList; the three numbers must change
// together.
constexpr int kRowPitch = 40;
constexpr int kVisibleRows = 5;
} // namespace

namespace look = kelto::widgets::look;
namespace combo = kelto::widgets::combo;

CTutorialComboBoxButton::CTutorialComboBoxButton(QWidget *parent)
    : ToggleButton(parent)
{
    const QString caption = look::text(KeltoLumra_TutorialComboBtn_Btn_Switch);
    const int a = look::textAdvance(caption, 16);
    // Caption, 4 px gap and 24 px arrow: a caption of 60 px gives a width of 88 with the arrow at
    // x 64.
    setFixedSize(a + 28, 24);
    m_textLabel = new QLabel(caption, this);
    m_textLabel->setGeometry(0, 0, a, 24);
    m_arrowLabel = new QLabel(this);
    m_arrowLabel->setGeometry(a + 4, 0, 24, 24);
    // Both labels must exist by now, as each is handed over with its sheets for the default, hover
    // and clicked looks.
    setLooks({look::StateSheets(m_textLabel, look::labelTextSheet(16, QStringLiteral("#6F6F6F")),
                                look::labelTextSheet(16, QStringLiteral("#FFFFFF")), look::labelTextSheet(16, kAccent)),
              look::StateSheets(m_arrowLabel, look::labelImageSheet(kArrowDefault), look::labelImageSheet(kArrowHover),
                                look::labelImageSheet(kArrowClicked))});
}

QString CTutorialComboBoxButton::textSheet() const
{
    return m_textLabel->styleSheet();
}

QString CTutorialComboBoxButton::arrowSheet() const
{
    return m_arrowLabel->styleSheet();
}

CTutorialComboBoxItem::CTutorialComboBoxItem(QString text, QByteArray iconData, QWidget *parent)
    : Row(text, QSize(171, 28), parent)
    , m_iconData(std::move(iconData))
{
    // Empty data, or data that does not decode, leaves m_icon null; paintEvent then skips the icon
    // but keeps the text at x 43.
    if (!m_iconData.isEmpty())
        m_icon.loadFromData(m_iconData);
}

void CTutorialComboBoxItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    // Comes before the icon and the text: it works on the same painter, and the colour it returns
    // is needed by paintText.
    const QColor textColour = paintState(painter, QColor(kAccent));

    if (!m_icon.isNull()) {
        const double dpr = devicePixelRatioF();
        // Scales to device pixels so the icon stays sharp, then sets the ratio so it is drawn at
        // logical size. At ratio 2 a 100 x 50 icon becomes 56 x 28 pixels, or 28 x 14 logical, and
        // is centred 7 px down in the square.
        QPixmap scaled = m_icon.scaled(qRound(28 * dpr), qRound(28 * dpr), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        const QSizeF logical = scaled.size() / dpr;
        const QRectF square(7, 0, 28, 28);
        painter.drawPixmap(QPointF(square.x() + (square.width() - logical.width()) / 2,
                                   square.y() + (square.height() - logical.height()) / 2),
                           scaled);
    }

    paintText(painter, QRect(43, 4, 100, 21), textColour);
}

CTutorialComboBoxPopup::CTutorialComboBoxPopup(QStringList names, QVector<QByteArray> icons, QWidget *parent)
    : QWidget(parent)
    , m_names(std::move(names))
    , m_icons(std::move(icons))
{
    const int n = m_names.size();
    // Three names give 132 px, and five or more give 212. The scroll area is 24 px less: 188,
    // exactly five rows of 28 with four gaps of 12.
    const int h = std::min(n, kVisibleRows) * kRowPitch + 12;
    setFixedSize(194, h);

    m_background = new kelto::widgets::CDpiPixmapWidget(this);
    m_background->setGeometry(0, 0, 194, h);
    m_background->setImage(kPopupBackground, QSize(194, h));

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setGeometry(1, 12, 187, h - 24);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setVerticalScrollBar(new CCustomScrollBar(8, 3, 0, m_scrollArea));
    m_container = new QWidget;
    m_layout = combo::setUpList(m_scrollArea, m_container, 12, QMargins(0, 0, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The icon list may be shorter than the names; rows beyond its end get no icon.
        auto *item = new CTutorialComboBoxItem(m_names.at(i), i < m_icons.size() ? m_icons.at(i) : QByteArray(),
                                               m_container);
        connect(item, &CTutorialComboBoxItem::signalClicked, this, &CTutorialComboBoxPopup::signalClicked);
        m_layout->addWidget(item);
        m_items.append(item);
    }
    // Called once the rows are in place; the scroll area takes ownership of the container, which
    // was created without a parent.
    m_scrollArea->setWidget(m_container);
}

void CTutorialComboBoxPopup::setCurrentItem(const QString &name)
{
    combo::selectByText(m_items, name);
}

void CTutorialComboBoxPopup::paintEvent(QPaintEvent *)
{
    // All of this lies beneath the child widgets, including m_background, which covers the whole
    // popup.
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setPen(QPen(look::white(25), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect(), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#1E2022")));
    painter.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), 2, 2);
    painter.setPen(QPen(QColor(kAccent), 2));
    // The 2 px pen is centred on the bottom edge, so only its upper half falls inside the widget.
    painter.drawLine(0, height(), width(), height());
}
