#pragma once

// The generic message popup: a full-window overlay with a centred panel whose
// title, message and buttons follow its type (0 feedback needs sign-in, 1 game
// start failed, 2 avatar change failed, 3 nickname change failed, 6 restart
// for a language switch, 7 sign-in token invalid; any other type shows only
// the panel and its close button). Every close emits signalClose, closes the
// popup and deletes it later; the opener keeps no pointer to it.

#include <QWidget>

class CCloseButton;
class COkCancelButton;
class QLabel;

class CCommonPopupWindow : public QWidget
{
    Q_OBJECT

public:
    CCommonPopupWindow(int type, QWidget *parent = nullptr);

    int type() const { return m_type; }

signals:
    void signalClose();
    void signalOK();

public slots:
    void slotOnClose();
    void slotOnOk();
    void slotOnCancel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const int m_type;
    QWidget *m_panel = nullptr;
    CCloseButton *m_closeButton = nullptr;
    COkCancelButton *m_cancelButton = nullptr;
    COkCancelButton *m_confirmButton = nullptr;
    bool m_closed = false;
};
