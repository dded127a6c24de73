#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// The confirm (type 0, orange) and cancel (type 1, translucent) button of the
// popups: a painted chamfered shape of the owner's size with a translated
// text. Any other type paints only its style sheet. Emits on the left
// release; after a release it keeps the pressed fill until the hover leaves.
class COkCancelButton : public QWidget
{
    Q_OBJECT
public:
    COkCancelButton(int type, const QSize &size, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_type;
    kelto::widgets::look::PointerCycle m_pointer;
    const int m_chamfer = 7;
    const int m_fontSize = 16;
};
