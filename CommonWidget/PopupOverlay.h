#pragma once

// The frame every full-window popup shares: 1294 x 796, placed by its owner at
// (2, 2) of the main window, dimming everything beneath it.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kelto::widgets::popup {

inline constexpr int kOverlayWidth = 1294;
inline constexpr int kOverlayHeight = 796;
// Where the opener puts the popup in the main window.
inline const QRect kOverlayGeometry(2, 2, kOverlayWidth, kOverlayHeight);

// The overlay paint: the widget's own style sheet, then black at alpha 102
// over the whole widget.
void paintOverlay(QWidget *widget);

// The panel in the overlay: a child named objectName at geometry, showing
// imagePath through the sheet "QWidget#<objectName>{image: url(<imagePath>);}".
QWidget *addPanel(QWidget *overlay, const QString &objectName, const QString &imagePath, const QRect &geometry);
// The panel's title: centred in geometry, in the title look, lowered beneath
// its siblings.
QLabel *addTitle(QWidget *panel, const QString &text, const QRect &geometry);

// Label looks of the popup panels, in the program's font family.
QString titleSheet();          // 440, 18 px, rgba(255, 255, 255, 0.6)
QString messageSheet();        // 440, 18 px, white
QString restartMessageSheet(); // 400, 16 px, white
QString errorTextSheet();      // 400, 14 px, white

} // namespace kelto::widgets::popup
