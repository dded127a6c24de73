#pragma once

#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QWidget>

class QLabel;

// The round avatar of the user card with its edit overlay. A press inside
// the circle, once the pointer has been seen over it, emits signalClicked.
// Without a picture only the background is painted.
class CUserAvatarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CUserAvatarWidget(QWidget *parent = nullptr);

    void setAvatar(const QByteArray &bytes);
    bool hasAvatar() const { return !m_avatar.isNull(); }
    bool isHovered() const { return m_hovered; }

signals:
    void signalClicked();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    QRegion m_hoverRegion;
    QPixmap m_avatar;
    QLabel *m_editIcon;
    QString m_hoverSheet;
    QString m_clickedSheet;
};
