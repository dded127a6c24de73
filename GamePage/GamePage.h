#pragma once

#include <QWidget>

class DashboardController;
class FlightPage;
class QStackedWidget;

namespace Ui {
class GamePage;
}

// The game page of the main window: a stack whose only page is the flight
// page.
class GamePage : public QWidget
{
    Q_OBJECT

public:
    explicit GamePage(QWidget *parent = nullptr);
    ~GamePage() override;

    FlightPage *flightPage() const { return m_flightPage; }
    DashboardController *dashboard() const { return m_dashboard; }

private:
    Ui::GamePage *ui;
    QStackedWidget *m_stack;
    FlightPage *m_flightPage;
    DashboardController *m_dashboard;
};
