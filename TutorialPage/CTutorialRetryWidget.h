#pragma once

#include <QWidget>

class CRetryButton;
class QLabel;

// Shown when the tutorials could not be fetched: a picture, a line of text
// and the retry button, which stays centred whatever its text's width.
class CTutorialRetryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTutorialRetryWidget(QWidget *parent = nullptr);
    CRetryButton *retryButton() const { return m_button; }

signals:
    void signalClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centreButton();

    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
    CRetryButton *m_button = nullptr;
};
