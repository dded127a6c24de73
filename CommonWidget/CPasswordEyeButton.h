#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// 20 x 20 show-password eye. Open means the owner shows the password in
// clear. A left release flips it and emits the new value; setOpen sets it
// without a signal.
class CPasswordEyeButton : public QWidget
{
    Q_OBJECT
public:
    explicit CPasswordEyeButton(QWidget *parent = nullptr);

    void setOpen(bool open);

signals:
    void signalClicked(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSheet();

    bool m_open = false;
    bool m_hovered = false;
    // Chosen by (open, hovered): closed, closed hovered, open, open hovered.
    QStringList m_sheets;
    QLabel *m_label;
};
