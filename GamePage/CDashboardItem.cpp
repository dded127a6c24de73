/*
 * Builds one tile from fixed positions and shows its selection by toggling a frame picture and the
 * opacity of the name. The tile handles no mouse input: its owner decides which tile is selected
 * and calls setSelected. Both pictures are set once in the constructor, so a change of selection
 * loads none.
 */
#include "GamePage/CDashboardItem.h"

#include "CommonWidget/WidgetLook.h"
#include "GamePage/DashboardChoice.h"
#include "common/CDpiPixmapWidget.h"

#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
QString nameSheet(bool selected)
{
    return look::labelTextSheet(12, selected ? QStringLiteral("rgba(255, 255, 255, 1)")
                                             : QStringLiteral("rgba(255, 255, 255, 0.6)"));
}
} // namespace

CDashboardItem::CDashboardItem(const QString &name, const QString &imagePath, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_imagePath(imagePath)
    , m_frame(new kelto::widgets::CDpiPixmapWidget(this))
    , m_nameLabel(new QLabel(name, this))
{
    setFixedSize(230, 156);
    m_frame->setGeometry(0, 0, 230, 136);
    // Created before the tile picture and so stacked beneath it: the 210 x 120 picture at (10, 8)
    // leaves a border of 10 at the sides and 8 above and below.
    m_frame->setImage(kelto::dashboard::kImageFolder + QStringLiteral("CDashboardItem_background_4x.png"),
                      m_frame->size());
    m_frame->hide();
    auto *image = new kelto::widgets::CDpiPixmapWidget(this);
    image->setGeometry(10, 8, 210, 120);
    image->setImage(imagePath, image->size());
    m_nameLabel->setGeometry(0, 138, 230, 18);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(nameSheet(false));
}

void CDashboardItem::setSelected(bool selected)
{
    m_selected = selected;
    m_frame->setVisible(selected);
    m_nameLabel->setStyleSheet(nameSheet(selected));
}
