#pragma once

#include "CommonWidget/PixmapTextButton.h"

// Light text link with a 16 x 16 pixmap before a 14 px text, no background
// (refresh and sort of the game list). 20 px high, as wide as the text
// advance + 24. A release while pressed emits when it lies inside, then
// shows the hover look.
class CIconTextButton : public kelto::widgets::PixmapTextButton
{
    Q_OBJECT
public:
    explicit CIconTextButton(const QString &text, QWidget *parent = nullptr);
    // Without a text the button has no size until setText.
    explicit CIconTextButton(QWidget *parent = nullptr);

    void setText(const QString &text);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QRect pixmapRect() const override;
    QRect textRect() const override;

private:
    void updateSize();
};
