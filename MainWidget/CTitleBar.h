#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class CAvatarPopupWidget;
class CSmallAvatarWidget;
class NetworkChecker;
class QLabel;
class QToolButton;

// The strip across the top of the main window: logo and title, the network
// warning, the small avatar with its popup, minimise and close, and the drag
// that moves the frameless window.
class CTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CTitleBar(QWidget *parent = nullptr);

    QLabel *networkWarning() const { return m_networkWarning; }
    CSmallAvatarWidget *smallAvatar() const { return m_smallAvatar; }
    CAvatarPopupWidget *avatarPopup() const { return m_avatarPopup; }
    QToolButton *minimizeButton() const { return m_minimizeButton; }
    QToolButton *closeButton() const { return m_closeButton; }
    NetworkChecker *networkChecker() const { return m_networkChecker; }

signals:
    void signalClose();
    void signalMinimize();

public slots:
    void slotOnAvatarPopupClicked(int index);
    void slotOnSmallAvatarClicked();
    void slotOnClosePopup(QPoint pos);
    void slotOnNetworkChanged(bool online);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class ButtonLook { Normal, Hover, Pressed };
    void setButtonLook(QToolButton *button, ButtonLook look);

    QLabel *m_logo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_networkWarning = nullptr;
    CSmallAvatarWidget *m_smallAvatar = nullptr;
    CAvatarPopupWidget *m_avatarPopup = nullptr;
    QToolButton *m_minimizeButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QPixmap m_background;
    NetworkChecker *m_networkChecker = nullptr;
    // Moving the window by the mouse, where the platform offers no system move.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
