#pragma once

// The flat slanted horizontal bar of the home page's game lists (built by
// CGameScrollArea only).

#include <QScrollBar>

class CScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit CScrollBar(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    QRect m_handleRect;
};
