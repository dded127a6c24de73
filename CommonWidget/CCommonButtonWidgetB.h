#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// Painted text-only button of the owner's size and text (switch account and
// log out): no shape, 12 px text up to 48 px wide, 14 px beyond. Emits on the
// left press.
class CCommonButtonWidgetB : public QWidget
{
    Q_OBJECT
public:
    CCommonButtonWidgetB(const QSize &size, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    kelto::widgets::look::PointerCycle m_pointer;
    int m_fontSize;
};
