#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QTimer;

// The "send code" button of the account forms with its 60-second countdown.
// A left press emits signalClicked and shows the pressed look until the
// caller answers: startCountdown once the server accepted the request (the
// button then ignores the pointer until the count has passed 0), setFailed
// when it did not (the button takes clicks again, showing the retry text).
class CVerificationCodeButton : public QWidget
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hovered = 1, Pressed = 2, Counting = 3, Failed = 4 };
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kTickMs = 1000;

    CVerificationCodeButton(QSize size, QString text, QString language, QWidget *parent = nullptr);

    void startCountdown();
    void setFailed();

    int state() const { return m_state; }
    QString text() const { return m_text; }
    // The countdown's clock: tests drive slotOnTimeout themselves.
    QTimer *timer() const { return m_timer; }

signals:
    void signalClicked();

public slots:
    void slotOnTimeout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_size;
    QString m_text;
    int m_state = Normal;
    int m_seconds = kCountdownSeconds;
    QTimer *m_timer;
    QString m_idleText;
    QString m_retryText;
};
