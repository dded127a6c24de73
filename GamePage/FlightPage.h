#pragma once

#include <QWidget>

class CGameContentWidget;
class CGameListWidget;

namespace Ui {
class FlightPage;
}

// The flight games: the game list on the left, the selected game's detail
// on the right.
class FlightPage : public QWidget
{
    Q_OBJECT

public:
    explicit FlightPage(QWidget *parent = nullptr);
    ~FlightPage() override;

    CGameListWidget *gameList() const;
    CGameContentWidget *gameContent() const;

private:
    Ui::FlightPage *ui;
};
