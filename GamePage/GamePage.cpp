#include "GamePage/GamePage.h"

#include "GamePage/CFuncWidget.h"
#include "GamePage/CGameContentWidget.h"
#include "GamePage/CGameListWidget.h"
#include "GamePage/CPhoneDashboard.h"
#include "GamePage/FlightPage.h"
#include "GamePage/dashboard/DashboardController.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStackedWidget>

namespace Ui {

// The pages' form objects, as a form designer would generate them.
class GamePage
{
public:
    void setupUi(QWidget *page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("GamePage"));
        page->resize(1210, 752);
        page->setWindowTitle(QCoreApplication::translate("GamePage", "Form"));
        QMetaObject::connectSlotsByName(page);
    }
};

class FlightPage
{
public:
    CGameListWidget *gameList = nullptr;
    CGameContentWidget *gameContent = nullptr;

    void setupUi(QWidget *page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("FlightPage"));
        page->resize(1210, 752);
        gameList = new CGameListWidget(page);
        gameList->setObjectName(QStringLiteral("widget_gameList"));
        gameList->setGeometry(16, 16, 267, 724);
        gameContent = new CGameContentWidget(page);
        gameContent->setObjectName(QStringLiteral("widget_gameContent"));
        gameContent->setGeometry(295, 16, 903, 724);
        page->setWindowTitle(QCoreApplication::translate("FlightPage", "Form"));
        QMetaObject::connectSlotsByName(page);
    }
};

} // namespace Ui

GamePage::GamePage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::GamePage)
{
    ui->setupUi(this);
    m_stack = new QStackedWidget(this);
    m_flightPage = new FlightPage(m_stack);
    m_stack->addWidget(m_flightPage);
    m_stack->setCurrentIndex(0);
    m_stack->setGeometry(0, 0, 1210, 752);
    // The phone dashboard's servers and pipe live as long as the page, not
    // as long as the panel that shows them.
    m_dashboard = new DashboardController(this);
    m_flightPage->gameContent()->func()->phoneDashboard()->setController(m_dashboard);
}

GamePage::~GamePage()
{
    delete ui;
}

FlightPage::FlightPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FlightPage)
{
    ui->setupUi(this);
    // The list's first click comes through the event loop, so it reaches the
    // detail area although the list was built before this connection.
    connect(ui->gameList, &CGameListWidget::signalItemClicked, ui->gameContent,
            &CGameContentWidget::slotOnItemClicked);
    connect(ui->gameContent, &CGameContentWidget::signalUpdateCustomGamePath, ui->gameList,
            &CGameListWidget::slotOnUpdateCustomGamePath);
}

FlightPage::~FlightPage()
{
    delete ui;
}

CGameListWidget *FlightPage::gameList() const
{
    return ui->gameList;
}

CGameContentWidget *FlightPage::gameContent() const
{
    return ui->gameContent;
}
