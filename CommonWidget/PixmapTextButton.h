#pragma once

// The base of the two light pixmap-and-text links (CIconTextButton and
// CRightArrowTextButton): no background, a 14 px text and one of three
// pixmaps after the pointer state (0 normal, 1 hover, 2 pressed). It reacts
// through its own mouse and enter/leave handlers, not the event filter:
// enter is hover, leave normal, a left press pressed; while pressed, a
// release of any button calls emitClicked when it lies inside, and then the
// link goes to the state its class gives.

#include "CommonWidget/PointerCycle.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kelto::widgets {

class PixmapTextButton : public QWidget
{
    Q_OBJECT

public:
    void setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed);

protected:
    using State = look::PointerCycle::State;
    static constexpr int kFontSize = 14;
    static constexpr int kHeight = 20;

    PixmapTextButton(const QString &text, State afterRelease, QWidget *parent);

    virtual void emitClicked() = 0;
    // Where the class puts the state's pixmap (scaled to its device pixels,
    // ignoring the aspect ratio) and the text (left-aligned, centred
    // vertically).
    virtual QRect pixmapRect() const = 0;
    virtual QRect textRect() const = 0;

    const QString &linkText() const { return m_text; }
    void setLinkText(const QString &text) { m_text = text; }

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(int state);

    State m_afterRelease;
    int m_state = look::PointerCycle::Normal;
    QString m_text;
    QPixmap m_pixmaps[3]; // by State
};

} // namespace kelto::widgets
