#pragma once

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
    void showLook(const QString &boxSheet, const QString &textSheet);

    QString m_boxDefaultSheet;
    QString m_boxHoverSheet;
    QString m_boxClickedSheet;
    QString m_boxSelectedSheet;
    QString m_textNormalSheet;
    QString m_textHoverSheet;
    QString m_textPressedSheet;
    QString m_textCheckedSheet;
    QLabel *m_boxLabel;
    QLabel *m_textLabel;
    bool m_checked = false;
};
