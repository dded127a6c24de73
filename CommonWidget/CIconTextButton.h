#pragma once

#include "CommonWidget/PixmapTextLink.h"

#include <QPixmap>
#include <QWidget>

// Light text link with a 16 x 16 pixmap before a 14 px text, no background
// (refresh and sort of the game list). 20 px high, as wide as the text
// advance + 24. It reacts through its own mouse and enter/leave handlers:
// the press must be left, and a release of any button while pressed emits
// when it lies inside, then shows the hover look.
class CIconTextButton : public QWidget
{
    Q_OBJECT
public:
    explicit CIconTextButton(const QString &text, QWidget *parent = nullptr);
    // Without a text the button has no size until setText.
    explicit CIconTextButton(QWidget *parent = nullptr);

    void setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed);
    void setText(const QString &text);

signals:
    void signalClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSize();

    kelto::widgets::look::PixmapTextLink m_link;
    QString m_text;
};
