#pragma once

#include <QWidget>

class QLabel;

// Painted chamfered button of the device page's load-failure panel: a
// refresh icon and a text label, 40 px high and as wide as the text needs.
// Emits on the left release and returns to the normal fill.
class CRefreshButton : public QWidget
{
    Q_OBJECT
public:
    explicit CRefreshButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(int state);

    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    const int m_height = 40;
    const int m_iconLeft = 26;
    const int m_iconTop = 8;
    const int m_iconSize = 24;
    const int m_gap = 8;
    const int m_rightMargin = 26;
    const int m_textTop = 8;
    const int m_textHeight = 24;
    const int m_chamfer = 7;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};
