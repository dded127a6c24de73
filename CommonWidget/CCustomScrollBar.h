#pragma once

// The painted vertical scroll bar of every list: a thin track line and a
// chamfered (shape 0) or slanted (any other shape) handle that lights up
// while the pointer is on it and for 200 ms after each scroll step.

#include <QScrollBar>
#include <QTimer>

class CCustomScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    CCustomScrollBar(int width, int chamfer, int shape, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    bool isHoverTimerActive() const { return m_hoverTimer.isActive(); }

public slots:
    void slotHideHover();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshHandleRect();

    bool m_hovered = false;
    bool m_pressed = false;
    QRect m_handleRect;
    QTimer m_hoverTimer;
    int m_width;
    int m_chamfer;
    int m_shape;
};
