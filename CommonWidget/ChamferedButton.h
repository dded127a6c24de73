#pragma once

// The base of the chamfered painted buttons. Every paint follows the family
// rule: the button's own style sheet, the three render hints, the shape
// filled in the colour of the pointer state, then what the class draws on top
// (paintContent), usually drawText.

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/PointerButton.h"

namespace kelto::widgets {

class ChamferedButton : public PointerButton
{
    Q_OBJECT

public:
    enum class Shape {
        None,         // no fill at all
        Hexagon,      // look::chamferedHexagon
        HexagonInner, // look::chamferedHexagonInner
    };
    struct Look
    {
        look::StateColours colours;
        int fontSize;
        int chamfer = 7;
        Shape shape = Shape::Hexagon;
    };

protected:
    ChamferedButton(const Look &look, ClickOn clickOn, AfterRelease afterRelease, QWidget *parent);

    // Colours of a pointer state; a class with states of its own adds them.
    virtual QColor fill(int state) const;
    virtual QColor textColour(int state) const;
    virtual void paintContent(QPainter &) {}
    // The text centred in rect, in the current state's colour and the look's font.
    void drawText(QPainter &painter, const QRect &rect, const QString &text) const;

    void paintEvent(QPaintEvent *event) override;

private:
    const Look m_look;
};

} // namespace kelto::widgets
