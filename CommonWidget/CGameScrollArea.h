#pragma once

// The horizontal game lists of the home page: a scroll area whose horizontal
// bar is a CScrollBar, scrolled sideways by the wheel. Value changes reach the
// content at most once per 10 ms window.

#include <QScrollArea>

class QTimer;

class CGameScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CGameScrollArea(QWidget *parent = nullptr);

public slots:
    void slotOnValueChanged();
    void slotOnTimeout();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QTimer *m_unblockTimer;
};
