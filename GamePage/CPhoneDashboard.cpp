#include "GamePage/CPhoneDashboard.h"

// The panel's widgets and its controller follow; until then it is an empty
// panel of the right size that remembers the selected game.

CPhoneDashboard::CPhoneDashboard(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(531, 314);
}

CPhoneDashboard::~CPhoneDashboard() = default;

void CPhoneDashboard::setGameKey(const QString &key)
{
    m_gameKey = key;
}

void CPhoneDashboard::slotOnScanConfigButtonClicked() {}

void CPhoneDashboard::slotOnMoreSelectButtonClicked() {}

void CPhoneDashboard::slotOnSelectDashboardItem(const QString &) {}

void CPhoneDashboard::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
}
