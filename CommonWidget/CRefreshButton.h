#pragma once

#include "CommonWidget/ChamferedButton.h"

class QLabel;

// Painted chamfered button of the device page's load-failure panel: a
// refresh icon and a text label, 40 px high and as wide as the text needs.
// Emits on the left release and returns to the normal fill.
class CRefreshButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    explicit CRefreshButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }

private:
    const int m_height = 40;
    const kelto::widgets::look::IconTextLayout m_layout{26, 8, 24, 8, 26, 8, 24};
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};
