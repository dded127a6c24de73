#pragma once

// A tip bubble: one 14 px label per line, look 0 white text on a dark bubble,
// look 1 "#FF8009" text on an orange-tinted one. Its size follows the content;
// the owner positions, shows and hides it.

#include <QStringList>
#include <QWidget>

class CTipPopup : public QWidget
{
    Q_OBJECT

public:
    CTipPopup(QStringList lines, QWidget *parent = nullptr, int styleIndex = 0);

    int styleIndex() const { return m_styleIndex; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_whiteSheet;
    QString m_orangeSheet;
    int m_styleIndex;
};
