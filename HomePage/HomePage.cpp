/*
 * Creates the four blocks as children, so Qt deletes them with the page, and places them by fixed
 * coordinates without a layout. Resizing the page therefore moves nothing, and changing one
 * block's size means adjusting its neighbours by hand.
 */
#include "HomePage/HomePage.h"

#include "HomePage/CDeviceCardWidget.h"
#include "HomePage/CGameWidget.h"
#include "HomePage/CNewsWidget.h"
#include "HomePage/UserWidget/CUserWidget.h"

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_news(new CNewsWidget(this))
    , m_games(new CGameWidget(this))
    , m_user(new CUserWidget(this))
    , m_card(new CDeviceCardWidget(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("HomePage"));
    resize(1210, 752);
    setWindowTitle(QStringLiteral("Form"));
    m_news->setObjectName(QStringLiteral("widget_news"));
    m_news->setGeometry(12, 8, 547, 314);
    m_games->setObjectName(QStringLiteral("widget_game"));
    // Ends 12 pixels from the right and bottom edges: 12 + 1186 = 1198 of 1210, and 334 + 406 =
    // 740 of 752.
    m_games->setGeometry(12, 334, 1186, 406);
    m_user->setObjectName(QStringLiteral("widget_user"));
    m_user->setGeometry(942, 8, 256, 314);
    m_card->setObjectName(QStringLiteral("widget_card"));
    m_card->setGeometry(566, 8, 368, 314);
}

void HomePage::startUsing(QString uid)
{
    m_card->slotOnStartUsing(uid);
}
