#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// Painted chamfered text button of the owner's size and text (the login
// button of the signed-out user card). Emits on the left press.
class CCommonButtonWidgetA : public QWidget
{
    Q_OBJECT
public:
    CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    kelto::widgets::look::PointerCycle m_pointer;
    const int m_chamfer = 6;
    const int m_fontSize = 12;
};
