#pragma once

// The layout the two game-page error popups share: a full-window overlay with
// a panel holding a title, a picture, one line of text, a close button and a
// Confirm button. Both buttons emit their signal, close the popup and delete it
// later.

#include <QHash>
#include <QWidget>

class QLabel;

class CErrorPopupWindow : public QWidget
{
    Q_OBJECT

public:
    CErrorPopupWindow(const QString &titleKey, const QString &textKey, QWidget *parent);

    QString text() const;

signals:
    void signalClose();
    void signalOK();

public slots:
    void slotOnClose();
    void slotOnOk();

protected:
    void setText(const QString &text);
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_textLabel = nullptr;
    bool m_closed = false;
};

// Telemetry is not supported for a game.
class CScanConfigErrorPopupWindow : public CErrorPopupWindow
{
    Q_OBJECT

public:
    explicit CScanConfigErrorPopupWindow(QWidget *parent = nullptr);

    // "<display name> <not-supported text>"; an unknown key gives no name.
    void setGameKey(const QString &key);

private:
    QHash<QString, QString> m_gameNames;
};

// A game cannot be started.
class CStartGameErrorPopupWindow : public CErrorPopupWindow
{
    Q_OBJECT

public:
    explicit CStartGameErrorPopupWindow(QWidget *parent = nullptr);
};
