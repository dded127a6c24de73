#pragma once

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
    void setState(int state);

    QString m_text;
    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    const int m_chamfer = 6;
    const int m_fontSize = 12;
};
