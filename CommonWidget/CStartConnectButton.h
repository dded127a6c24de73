#pragma once

#include "CommonWidget/PointerButton.h"

class QLabel;

// The device page's main action button (246 x 42). It shows "start using"
// when the device is connected or in use, "start connecting" otherwise, and
// reports the device it was last given on the left release: uid, connected,
// in use. The owner decides from the flags what the click means.
class CStartConnectButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    explicit CStartConnectButton(QWidget *parent = nullptr);

    void setState(const QString &uid, bool connected, bool inUse);

signals:
    void signalClicked(QString uid, bool connected, bool inUse);

protected:
    void emitClicked() override { emit signalClicked(m_uid, m_connected, m_inUse); }

private:
    QLabel *m_label;
    QString m_uid;
    bool m_inUse = false;
    bool m_connected = false;
    kelto::widgets::look::StateSheets m_sheets;      // on the button
    kelto::widgets::look::StateSheets m_labelSheets; // on the label
};
