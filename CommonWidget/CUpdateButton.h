#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// Painted chamfered text button of the update dialog, 36 px high and as wide
// as its text plus side margins (wider margins for Simplified Chinese).
// Type 0 is the secondary, translucent look; any other type the primary,
// orange one (the opposite of COkCancelButton's numbering). Emits on the
// left release and then shows the hover look.
class CUpdateButton : public QWidget
{
    Q_OBJECT
public:
    CUpdateButton(int type, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_type;
    QString m_text;
    kelto::widgets::look::PointerCycle m_pointer;
    int m_margin;
    const int m_chamfer = 7;
    const int m_fontSize = 16;
    const int m_height = 36;
};
