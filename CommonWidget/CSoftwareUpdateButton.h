#pragma once

#include <QWidget>

class QLabel;

// 129 x 32 update button of the settings page's version block. It looks
// active and emits on the left release only while an update is available;
// otherwise it shows the idle look and ignores clicks. It starts idle.
class CSoftwareUpdateButton : public QWidget
{
    Q_OBJECT
public:
    explicit CSoftwareUpdateButton(QWidget *parent = nullptr);

    void setUpdateAvailable(bool available);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showLook();

    bool m_updateAvailable = false;
    QLabel *m_backgroundLabel;
    QLabel *m_textLabel;
    QString m_availableBackgroundSheet;
    QString m_idleBackgroundSheet;
    QString m_availableTextSheet;
    QString m_idleTextSheet;
};
