#pragma once

#include "CommonWidget/CheckBoxCycle.h"

#include <QMap>
#include <QRect>
#include <QWidget>

class QLabel;

// Check-box row of the settings page's system options. Its box and text
// rectangles follow the row height (24 or 20; any other height shows
// neither). A left release flips it and emits the new value; check and
// uncheck set it without a signal.
class CSystemOptionButton : public QWidget
{
    Q_OBJECT
public:
    CSystemOptionButton(const QSize &size, const QString &text, QWidget *parent = nullptr);

    void check();
    void uncheck();

signals:
    void signalClicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_textSheet;
    QMap<int, QRect> m_textRects;
    QMap<int, QRect> m_boxRects;
    QLabel *m_textLabel;
    QLabel *m_boxLabel;
    kelto::widgets::look::CheckBoxCycle m_box; // the text never changes colour
};
