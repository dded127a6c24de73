#pragma once

#include "CommonWidget/PixmapTextButton.h"

#include <QSize>

// Light text link followed by a 20 x 20 arrow pixmap, no background (the
// game pages' "more" links). 20 px high, as wide as the text advance + 24.
// Reacts like CIconTextButton, but a release returns it to the normal look.
class CRightArrowTextButton : public kelto::widgets::PixmapTextButton
{
    Q_OBJECT
public:
    explicit CRightArrowTextButton(const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    // The arrow follows the text.
    QRect pixmapRect() const override;
    QRect textRect() const override;

private:
    QSize m_textSize; // advance x 20
};
