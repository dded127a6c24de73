#pragma once

class QPainter;
class QPixmap;
class QRect;
class QWidget;

namespace kelto::mainwidget {

// The style sheet, then the bar's background picture stretched into target,
// sharp at the widget's device pixel ratio, with the flagged corners rounded
// (radius 4): the paint of the title bar and the left bar.
void paintBarBackground(QWidget *bar, QPainter &painter, const QPixmap &background, const QRect &target,
                        bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

} // namespace kelto::mainwidget
