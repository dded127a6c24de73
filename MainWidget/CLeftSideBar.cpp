/*
 * Lays out five navigation buttons from a table and keeps track of the chosen one. The table
 * position is the index used throughout: for the button list, for the icon name and for the
 * emitted click. The buttons' pointer events are caught by an event filter, which restyles them
 * through setLook; the chosen index is kept apart from the looks, so that the right looks can be
 * restored after a hover.
 */
#include "MainWidget/CLeftSideBar.h"

#include "CommonWidget/WidgetLook.h"
#include "MainWidget/ChromePaint.h"
#include "common/PictureCache.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace look = kelto::widgets::look;

namespace {
struct ButtonSpec
{
    int y;
    const QString &textKey;
    const char *iconName;
};

// Reordering the rows changes the index that signalClicked reports and setSelectedIndex expects.
const ButtonSpec kButtons[] = {
    {17, KeltoLumra_LeftSideBar_Item_Home, "homePage"},
    {100, KeltoLumra_LeftSideBar_Item_Device, "device"},
    {492, KeltoLumra_LeftSideBar_Item_Game, "game"},
    {575, KeltoLumra_LeftSideBar_Item_Tutorial, "tutorial"},
    {658, KeltoLumra_LeftSideBar_Item_Setting, "settings"},
};

const char kBackground[] = ":/resource/image/MainWidget/leftSideBar_background_4x.png";

QString buttonSheet(const char *backgroundImage, int weight, const char *colour)
{
    QString image;
    if (backgroundImage)
        image = QStringLiteral("background-image: url(%1);").arg(QLatin1String(backgroundImage));
    // One call fills the four places in a single pass, so a percent sign in an inserted value is
    // not taken for a place marker. Without a background image the first place becomes empty and
    // the rule drops out.
    return QStringLiteral("QToolButton{background-color: transparent;%1icon-size: 32px;"
                          "font-family: \"%2\";font-size: 15px;font-weight: %3;color: %4;"
                          "padding-top: 5px;border: none;}")
        .arg(image, QLatin1String(look::kFontFamily), QString::number(weight), QLatin1String(colour));
}
} // namespace

CLeftSideBar::CLeftSideBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("widget_leftSideBar");
    resize(88, 752);
    for (const ButtonSpec &spec : kButtons) {
        auto *button = new QToolButton(this);
        button->setGeometry(0, spec.y, 88, 71);
        button->setText(look::text(spec.textKey));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
        m_buttons.append(button);
    }
    setSelectedIndex(0);
}

void CLeftSideBar::setLook(int index, Look look)
{
    QToolButton *button = m_buttons.at(index);
    const char *state = "off";
    switch (look) {
    case Look::Normal:
        button->setStyleSheet(buttonSheet(nullptr, 400, "rgba(255, 255, 255, 0.4)"));
        break;
    case Look::Hover:
        state = "hover";
        button->setStyleSheet(
            buttonSheet(":/resource/image/MainWidget/leftSideBar_toolButton_background_hover.svg", 400,
                        "rgba(255, 255, 255, 1)"));
        break;
    case Look::Selected:
        state = "on";
        button->setStyleSheet(
            buttonSheet(":/resource/image/MainWidget/leftSideBar_toolButton_background_on.svg", 440, look::kAccent));
        break;
    }
    // The file name is put together from table and look: index 1 under the pointer loads
    // leftSideBar_device_icon_hover.svg.
    button->setIcon(QIcon(QStringLiteral(":/resource/image/MainWidget/leftSideBar_%1_icon_%2.svg")
                              .arg(QLatin1String(kButtons[index].iconName), QLatin1String(state))));
}

void CLeftSideBar::setSelectedIndex(int index)
{
    // All buttons go back to normal first, which also removes a hover look; an index out of range,
    // such as -1, then leaves none selected.
    for (int i = 0; i < m_buttons.size(); ++i)
        setLook(i, Look::Normal);
    m_selectedIndex = index;
    if (index >= 0 && index < m_buttons.size())
        setLook(index, Look::Selected);
}

bool CLeftSideBar::eventFilter(QObject *watched, QEvent *event)
{
    // Anything that is not a tool button casts to null, which is not in the list, so the index is
    // -1 and the event passes through.
    const int index = m_buttons.indexOf(qobject_cast<QToolButton *>(watched));
    if (index >= 0) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::Press: {
            // Selected before the signal goes out, so that receivers run with the new choice
            // already in place.
            setSelectedIndex(index);
            emit signalClicked(index);
            // In the button's own coordinates: inside the device popup's
            // rectangle, so the Device button's own toggle is not undone.
            emit SignalRelay::instance()->signalClosePopup(static_cast<QMouseEvent *>(event)->pos());
            break;
        }
        case look::PointerEvent::HoverEnter:
            if (index != m_selectedIndex)
                setLook(index, Look::Hover);
            break;
        case look::PointerEvent::HoverLeave:
            // Setting the same index again ends the hover look without emitting a click.
            setSelectedIndex(m_selectedIndex);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CLeftSideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect target(rect().x() + 2, rect().top(), width() - 2, height() - 1);
    // Decoded at the first paint: the window is built before it is shown.
    if (m_background.isNull())
        m_background = kelto::widgets::picture(kBackground);
    kelto::mainwidget::paintBarBackground(this, painter, m_background, target, false, false, true, false);
}
