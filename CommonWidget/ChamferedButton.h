#pragma once

// The base of the chamfered painted buttons. Every paint follows the family
// rule: the button's own style sheet, the three render hints, the shape
// filled in the colour of the pointer state, an icon where the class has one,
// and the text centred in the text rectangle, in the state's text colour.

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
    // text: the owner's text, painted unless paintedText says otherwise.
    ChamferedButton(const Look &look, ClickOn clickOn, AfterRelease afterRelease, QWidget *parent,
                    const QString &text = QString());

    // Colours of a pointer state; a class with states of its own adds them.
    virtual QColor fill(int state) const;
    virtual QColor textColour(int state) const;
    // An empty text paints none. Classes with a text of their own translate
    // it here, anew in every paint.
    virtual QString paintedText() const { return m_text; }
    virtual QRect textRect() const { return rect(); }
    virtual void paintIcon(QPainter &) {}

    void paintEvent(QPaintEvent *event) override;

private:
    const Look m_look;
    const QString m_text;
};

} // namespace kelto::widgets
