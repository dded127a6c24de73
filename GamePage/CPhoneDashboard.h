#pragma once

#include "GamePage/dashboard/DashboardController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CRightArrowTextButton;
class CScanConfigButton;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The phone-dashboard panel of the game detail area (531 x 314): the preview
// of the dashboard chosen for the selected game, the link that opens the
// chooser and the scan button that shows the page address as a QR code. The
// dashboard controller (local servers, flight-data pipe) belongs to the game
// page and outlives the panel; the panel only shows its state and tells it the
// chosen dashboard. Without a controller the scan shows no address.
class CPhoneDashboard : public QWidget
{
    Q_OBJECT
public:
    explicit CPhoneDashboard(QWidget *parent = nullptr);
    ~CPhoneDashboard() override;

    // The game selected in the list; refreshes the preview.
    void setGameKey(const QString &key);
    QString gameKey() const { return m_gameKey; }

    void setController(DashboardController *controller) { m_controller = controller; }
    DashboardController *controller() const { return m_controller; }
    // The dashboard the preview shows, 0 to 2.
    int previewIndex() const { return m_previewIndex; }

public slots:
    void slotOnScanConfigButtonClicked();
    void slotOnMoreSelectButtonClicked();
    void slotOnSelectDashboardItem(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_gameKey;
    int m_previewIndex = 0;
    QLabel *m_titleLabel = nullptr;
    CRightArrowTextButton *m_moreSelectButton = nullptr;
    kelto::widgets::CDpiPixmapWidget *m_background = nullptr;
    kelto::widgets::CDpiPixmapWidget *m_preview = nullptr;
    QPointer<DashboardController> m_controller;
    CScanConfigButton *m_scanButton = nullptr;
};
