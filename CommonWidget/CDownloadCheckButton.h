#pragma once

#include "CommonWidget/CheckBoxButton.h"

// Check box with a text, 20 px high and as wide as its text: the device page's
// "downloaded only" filter. A left release flips it and emits the new value;
// hover changes the look only while unchecked.
class CDownloadCheckButton : public kelto::widgets::CheckBoxButton
{
    Q_OBJECT
public:
    explicit CDownloadCheckButton(const QString &text, QWidget *parent = nullptr);

    // Unchecked with the normal look; emits nothing.
    void resetState();

signals:
    void signalClicked(bool checked);

protected:
    void emitClicked(bool checked) override { emit signalClicked(checked); }

private:
    // By the box's look: normal, hover, pressed, checked.
    QString m_textSheets[4];
    QLabel *m_textLabel;
};
