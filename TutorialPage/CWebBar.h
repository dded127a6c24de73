#pragma once

#include <QWidget>

class CWebBarButton;

// The bar over the tutorial's browser view: back to the tutorial list
// (action 4), back to the tutorial's own address (3), reload (2).
class CWebBar : public QWidget
{
    Q_OBJECT
public:
    enum Action { Reload = 2, InitialLink = 3, CloseView = 4 };
    explicit CWebBar(QWidget *parent = nullptr);
    CWebBarButton *button(int iconType) const;

signals:
    void signalClicked(int action);

public slots:
    void slotOnClicked(int iconType);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CWebBarButton *m_listButton = nullptr;
    CWebBarButton *m_initLinkButton = nullptr;
    CWebBarButton *m_refreshButton = nullptr;
};
