#pragma once

#include <QWidget>

class QLabel;

// The settings page's feedback entry: a rounded translucent plate with a
// 24 x 24 icon and a 14 px text. 36 px high (the icon sits from y 6 to 30 and
// the text is centred on y 18) and at least as wide as icon and text need.
// Emits on a left release inside it.
class CFeedbackButton : public QWidget
{
    Q_OBJECT
public:
    explicit CFeedbackButton(const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    void showLook(int state, bool active);

    QString m_iconDefaultSheet;
    QString m_iconHoverSheet;
    QString m_textNormalSheet;
    QString m_textActiveSheet;
    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};
