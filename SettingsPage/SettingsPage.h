#pragma once

#include <QWidget>

class CFeedbackButton;
class CIconButton;
class CSettingScrollWidget;
class QLabel;

// The WeChat QR picture of the settings page, with its close mark.
class CWechatQRCode : public QWidget
{
    Q_OBJECT
public:
    explicit CWechatQRCode(QWidget *parent = nullptr);
    QLabel *closeMark() const { return m_close; }

signals:
    void signalClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_close;
};

// Page 4 of the main window: the settings column (update, language, system
// options), the feedback button, the maker's links and the copyright line.
// In the Chinese interface the WeChat icon shows a QR picture instead of a
// link. Feedback needs a signed-in user; without one it offers the login.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);

    CSettingScrollWidget *scrollWidget() const { return m_scrollWidget; }
    CFeedbackButton *feedbackButton() const { return m_feedbackButton; }
    QList<CIconButton *> linkIcons() const { return m_icons; }
    CIconButton *wechatIcon() const { return m_wechatIcon; }
    CWechatQRCode *wechatQRCode() const { return m_qrCode; }
    bool isQRCodeShown() const { return m_qrShown; }

    // The address behind an icon type; empty for the WeChat icon and
    // anything unknown.
    static QString linkOf(int iconType);

public slots:
    void slotOnIconClicked(int iconType);
    void slotOnHide();
    void slotOnFeedbackClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title;
    CSettingScrollWidget *m_scrollWidget;
    CFeedbackButton *m_feedbackButton;
    QList<CIconButton *> m_icons;
    CIconButton *m_wechatIcon = nullptr;
    CWechatQRCode *m_qrCode;
    QLabel *m_copyright;
    bool m_qrShown = false;
};
