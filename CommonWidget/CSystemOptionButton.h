#pragma once

#include "CommonWidget/CheckBoxButton.h"

#include <QMap>
#include <QRect>

// Check-box row of the settings page's system options. Its box and text
// rectangles follow the row height (24 or 20; any other height shows
// neither). A left release flips it and emits the new value; check and
// uncheck set it without a signal. The text never changes colour.
class CSystemOptionButton : public kelto::widgets::CheckBoxButton
{
    Q_OBJECT
public:
    CSystemOptionButton(const QSize &size, const QString &text, QWidget *parent = nullptr);

    void check();
    void uncheck();

signals:
    void signalClicked(bool checked);

protected:
    void emitClicked(bool checked) override { emit signalClicked(checked); }

private:
    QString m_textSheet;
    QMap<int, QRect> m_textRects;
    QMap<int, QRect> m_boxRects;
    QLabel *m_textLabel;
};
