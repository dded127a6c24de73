#pragma once

#include <QString>
#include <QWidget>

class CRightArrowTextButton;
class CScanConfigButton;
class DashboardController;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The phone-dashboard panel of the game detail area (531 x 314): the preview
// of the dashboard chosen for the selected game, the link that opens the
// chooser and the scan button that shows the page address as a QR code. It
// owns the dashboard controller, so the local servers and the flight-data
// pipe live as long as the panel.
class CPhoneDashboard : public QWidget
{
    Q_OBJECT
public:
    explicit CPhoneDashboard(QWidget *parent = nullptr);
    ~CPhoneDashboard() override;

    // The game selected in the list; refreshes the preview.
    void setGameKey(const QString &key);
    QString gameKey() const { return m_gameKey; }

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
    DashboardController *m_controller = nullptr;
    CScanConfigButton *m_scanButton = nullptr;
};
