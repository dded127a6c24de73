#pragma once

#include "CommonWidget/ChamferedButton.h"

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// Painted chamfered button of the phone-dashboard panel: scan icon and text,
// 32 px high, as wide as its text needs. Emits on the left press.
class CScanConfigButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    explicit CScanConfigButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QString paintedText() const override;
    QRect textRect() const override;

private:
    const int m_height = 32;
    // The width keeps 8 px between icon and text.
    const kelto::widgets::look::IconTextLayout m_layout{12, 6, 20, 8, 12, 6, 20};
    int m_textWidth = 0;
    kelto::widgets::CDpiPixmapWidget *m_icon;
};
