#pragma once

// What every common widget shares: the palette, the fonts, the two forms of
// image style sheet, the style-sheet paint rule, translated texts, and the
// pointer rule of the buttons (left button only, hover enter and leave, never
// consuming an event).

#include <QColor>
#include <QFont>
#include <QString>

class QEvent;
class QPainter;
class QPoint;
class QWidget;

namespace kelto::widgets::look {

// Palette, as the style sheets and painters write it.
inline constexpr const char kAccent[] = "#FF5500";           // primary fill, pressed text
inline constexpr const char kPrimaryHover[] = "#FF8009";     // hover fill of primary buttons
inline constexpr const char kPrimaryPressed[] = "#DD4605";   // pressed fill of primary buttons
inline constexpr const char kFeedbackPressed[] = "#FF5505";  // pressed fill of the feedback button
inline constexpr const char kFilterChecked[] = "#FF3F00";    // checked download-filter text
inline constexpr const char kFilterHover[] = "#D9D9D9";      // hovered download-filter text
inline constexpr const char kPixmapTextNormal[] = "#A7A7A7"; // pixmap-and-text buttons at rest
inline constexpr const char kWebBarNormal[] = "#AEAEAE";     // web-bar buttons at rest
inline constexpr const char kWhite[] = "#FFFFFF";

// White with an alpha of 0..255 (the translucent fills and dimmed texts).
QColor white(int alpha = 255);

// Fonts: one family, at 12, 14, 16, 18 or 20 px, in a CSS weight (400
// regular, 440 and 500 the two medium weights the style sheets use).
inline constexpr const char kFontFamily[] = "Source Han Sans CN";
inline constexpr int kRegularWeight = 400;
QFont font(int pixelSize, int cssWeight = kRegularWeight);
// A CSS font weight (100..900) on Qt 5's 0..99 scale, the way Qt's own
// style-sheet parser converts "font-weight: N": a font painted in code then
// matches a label styled with the same weight (440 gives 55, not Medium).
int qtFontWeight(int cssWeight);
// Width of QFontMetrics::horizontalAdvance / boundingRect in font(pixelSize).
int textAdvance(const QString &text, int pixelSize);
int textBoundingWidth(const QString &text, int pixelSize);

// Label text sheet: "QLabel{font-weight: W; font-family: ...; font-size: Npx; color: C;}".
// colour is anything a style sheet takes ("#FFFFFF", "rgba(255, 255, 255, 0.4)").
QString labelTextSheet(int pixelSize, const QString &colour, int cssWeight = kRegularWeight);

// The two image sheet forms: on a child label covering the image area, or on
// the widget itself selected by its class name (needs paintStyleSheet).
QString labelImageSheet(const QString &imagePath);
QString selfImageSheet(const QString &className, const QString &imagePath);

// The style-sheet paint rule: a plain QWidget subclass does not draw its own
// style sheet, so its paintEvent calls this first. The painter overload is for
// widgets that go on painting with the same painter.
void paintStyleSheet(QWidget *widget);
void paintStyleSheet(QWidget *widget, QPainter &painter);

// Translated text of a translation key, fetched when needed (a language change
// applies after a restart, so nothing listens for it).
QString text(const QString &key);

// The pointer rule. installPointerRule sets Qt::WA_Hover and installs the
// widget as its own event filter; the widget's eventFilter asks pointerEvent
// what an event means and then returns QObject::eventFilter's answer (false),
// so the widget and its parents still receive every event.
void installPointerRule(QWidget *widget);

enum class PointerEvent { None, Press, Release, HoverEnter, HoverLeave };
// Press and release count only from the left button; other events are None.
PointerEvent pointerEvent(const QEvent *event);
// For classes whose release counts only inside the widget.
bool releasedInside(const QWidget *widget, const QEvent *event);

} // namespace kelto::widgets::look
