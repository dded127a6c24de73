#pragma once

#include <QWidget>

class QLabel;

// 24 x 24 close cross of the popups. It has a single image and, unlike the
// other image buttons, emits on the left press.
class CCloseButton : public QWidget
{
    Q_OBJECT
public:
    explicit CCloseButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
};
