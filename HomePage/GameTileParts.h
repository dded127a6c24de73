#pragma once

// What the two game rows of the home page share: the row in its scroll area,
// the painting of a tile's picture and hover frame, and the button that a
// hovered tile shows (an icon over a caption, lit while hovered or pressed).

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class CGameScrollArea;
class QHBoxLayout;
class QLabel;

namespace kelto::homepage {

inline const QString kTileHoverFrame =
    QStringLiteral(":/resource/image/HomePage/GameWidget/gameWidget_scrollItem_hover_4x.png");

// A borderless, transparent horizontal row of tiles (spacing 24, margins 2,
// 2, 2, 20) in a 1150 x 323 scroll area that scrolls sideways only.
void setUpGameRow(CGameScrollArea *area, QWidget *row, QHBoxLayout *layout);

// The picture with rounded corners in (2, 2, 206, 291); while hovered, the
// frame over the whole tile and the name elided to nameRect's width.
void paintGameTile(QWidget *tile, const QPixmap &picture, const QPixmap &hoverFrame, bool hovered,
                   const QString &name, const QRect &nameRect);

} // namespace kelto::homepage

class CTileButton : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QSize size;
        QRect iconRect;
        QRect textRect;
        QString normalIcon;
        QString litIcon;
        int pixelSize;
        int cssWeight;
    };
    CTileButton(const Look &look, const QString &text, QWidget *parent = nullptr);

    bool lit() const { return m_lit; }

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setLit(bool on);

    Look m_look;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
    bool m_lit = false;
};
