#pragma once

// A small "i" icon; hovering it shows a CTipPopup with the text wrapped to a
// width, above the icon and centred on it (moved by the offsets).

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class CTipPopup;
class QLabel;

class CTipWidget : public QWidget
{
    Q_OBJECT

public:
    // Only the size of iconRect is used; the owner places the widget.
    CTipWidget(QRect iconRect, QString text, int offsetX, int offsetY, int wrapWidth, QWidget *parent = nullptr);

    void setIconVisible(bool visible);

    CTipPopup *popup() const { return m_popup.data(); }
    QStringList lines() const { return m_lines; }

    using Measure = std::function<int(const QString &)>;
    // Splits at line feeds (dropping empty parts) and wraps each part.
    static QStringList wrapText(const QString &text, int width, const Measure &measure);
    // Breaks at the last blank that fits, else inside the word; every line
    // takes at least one character, so a character wider than the width
    // still ends the loop.
    static QStringList wrapLine(const QString &line, int width, const Measure &measure);
    // The width of a label showing text in the tip font.
    static int measureText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_measureSheet;
    QString m_defaultSheet;
    QString m_hoverSheet;
    QLabel *m_icon;
    QPointer<CTipPopup> m_popup;
    int m_offsetX;
    int m_offsetY;
    QStringList m_lines;
};
