#pragma once

#include "CommonWidget/CheckBoxCycle.h"

#include <QWidget>

class QLabel;

// Check box with a text, 20 px high and as wide as its text: the device page's
// "downloaded only" filter. A left release flips it and emits the new value;
// hover changes the look only while unchecked.
class CDownloadCheckButton : public QWidget
{
    Q_OBJECT
public:
    explicit CDownloadCheckButton(const QString &text, QWidget *parent = nullptr);

    // Unchecked with the normal look; emits nothing.
    void resetState();

signals:
    void signalClicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // By the box's look: normal, hover, pressed, checked.
    QString m_textSheets[4];
    QLabel *m_boxLabel;
    QLabel *m_textLabel;
    kelto::widgets::look::CheckBoxCycle m_box;
};
