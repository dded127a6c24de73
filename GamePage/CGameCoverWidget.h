/*
 * Keeps pointers to child widgets and no copy of the game's key or paths; code that needs them
 * asks the radio widget.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class CRadioWidget;
class CStartGameButton;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The selected game's cover with the launch-path chooser and the start
// button.
class CGameCoverWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGameCoverWidget(QWidget *parent = nullptr);
    // Sets both paths on each call, so nothing passed for the previous game is left behind.
    void setGame(const QString &key, const QString &customGamePath, const QString &steamGamePath);

    CRadioWidget *radio() const { return m_radio; }
    CStartGameButton *startButton() const { return m_startButton; }

signals:
    void signalUpdateCustomGamePath(QString gameName, QString customPath, QString steamPath);

public slots:
    void slotOnStartGameButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Child widgets created in the constructor and deleted by Qt with the cover.
    kelto::widgets::CDpiPixmapWidget *m_coverImage;
    QLabel *m_launchPathLabel;
    CRadioWidget *m_radio;
    CStartGameButton *m_startButton;
};
