#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

// One game tile of the game list: the game's image, with its name and a frame
// when hovered, selected or in sort mode. Its game key and Steam app id come
// from its image path.
class CGameListItem : public QWidget
{
    Q_OBJECT

public:
    explicit CGameListItem(const QString &imagePath, QWidget *parent = nullptr);

    QString imagePath() const { return m_imagePath; }
    QString gameKey() const;
    // Fills both launch paths from the settings and the Steam libraries;
    // true when either is set (the game counts as installed).
    bool detectInstallPaths();

    QString customGamePath() const { return m_customGamePath; }
    QString steamGamePath() const { return m_steamGamePath; }
    void setCustomGamePath(const QString &path) { m_customGamePath = path.trimmed(); }
    void setSteamGamePath(const QString &path) { m_steamGamePath = path.trimmed(); }

    int group() const { return m_group; }
    void setGroup(int group) { m_group = group; }

    void setSortMode(bool on);
    void setDragging(bool on);
    void setSelected(bool on);
    bool isSortMode() const { return m_sortMode; }
    bool isDragging() const { return m_dragging; }
    bool isSelected() const { return m_selected; }

signals:
    void signalClicked(CGameListItem *item);
    void signalStartDrag(CGameListItem *item, QPoint pos);
    void signalDragging(CGameListItem *item, QPoint globalPos);
    void signalEndDrag(CGameListItem *item, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHover(bool on);

    int m_group = 0;
    QString m_imagePath;
    bool m_sortHovered = false;
    bool m_hovered = false;
    bool m_selected = false;
    bool m_sortMode = false;
    bool m_dragging = false;
    QString m_customGamePath;
    QString m_steamGamePath;
};
