#pragma once

#include "CommonWidget/PixmapTextLink.h"

#include <QPixmap>
#include <QSize>
#include <QWidget>

// Light text link followed by a 20 x 20 arrow pixmap, no background (the
// game pages' "more" links). 20 px high, as wide as the text advance + 24.
// Reacts like CIconTextButton, but a release returns it to the normal look.
class CRightArrowTextButton : public QWidget
{
    Q_OBJECT
public:
    explicit CRightArrowTextButton(const QString &text, QWidget *parent = nullptr);

    void setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed);

signals:
    void signalClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::look::PixmapTextLink m_link;
    QString m_text;
    QSize m_textSize; // advance x 20
};
