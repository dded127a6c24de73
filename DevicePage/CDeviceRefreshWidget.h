#pragma once

#include <QWidget>

class QLabel;
class CRefreshButton;
namespace kelto::widgets {
class CDpiPixmapWidget;
}

// A way to retry loading the catalogue: the large panel shown when nothing
// can be shown, or the small badge over a cached catalogue.
class CDeviceRefreshWidget : public QWidget
{
    Q_OBJECT
public:
    // Also the refresh type that CDeviceWidget::signalRefresh carries.
    enum Type {
        Panel = 2,
        Badge = 3,
    };

    explicit CDeviceRefreshWidget(int type, QWidget *parent = nullptr);

    int type() const { return refreshType; }
    CRefreshButton *refreshButton() const { return button; }

signals:
    void signalClicked();

private:
    int refreshType;
    kelto::widgets::CDpiPixmapWidget *picture = nullptr;
    QLabel *textLabel = nullptr;
    CRefreshButton *button = nullptr;
    QLabel *iconLabel = nullptr;
    QString errorIconSheet;
    QString panelTextSheet;
    QString badgeTextSheet;
};
