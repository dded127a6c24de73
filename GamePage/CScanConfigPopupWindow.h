#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
class CQRCodeWidget;
} // namespace kelto::widgets

// Shows the dashboard's address as a QR code for the phone to scan. Confirm
// and the close button both close it; it deletes itself.
class CScanConfigPopupWindow : public QWidget
{
    Q_OBJECT
public:
    CScanConfigPopupWindow(const QString &address, QWidget *parent = nullptr);

    kelto::widgets::CQRCodeWidget *qrCode() const { return m_qrCode; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QWidget *tipBar() const;

public slots:
    void slotOnClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // English tips are longer: the bar is fitted to the text and centred.
    void layOutEnglishTip();

    bool m_closed = false;
    kelto::widgets::CQRCodeWidget *m_qrCode = nullptr;
    kelto::widgets::CDpiPixmapWidget *m_tipBar = nullptr;
    kelto::widgets::CDpiPixmapWidget *m_tipIcon = nullptr;
    QLabel *m_tipLabel = nullptr;
};
