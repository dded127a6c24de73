#pragma once

// Page 0 of the main window: the news carousel, the device card, the user
// area and the game launch block, each at its fixed place.

#include <QWidget>

class CDeviceCardWidget;
class CGameWidget;
class CNewsWidget;
class CUserWidget;

class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    // Shows the device as in use on the card (the main window calls it).
    void startUsing(QString uid);

    CNewsWidget *newsWidget() const { return m_news; }
    CGameWidget *gameWidget() const { return m_games; }
    CUserWidget *userWidget() const { return m_user; }
    CDeviceCardWidget *deviceCard() const { return m_card; }

private:
    CNewsWidget *m_news;
    CGameWidget *m_games;
    CUserWidget *m_user;
    CDeviceCardWidget *m_card;
};
