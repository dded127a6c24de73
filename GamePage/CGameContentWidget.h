#pragma once

#include <QString>
#include <QWidget>

class CFuncWidget;
class CGameCoverWidget;
class QScrollArea;
class QVBoxLayout;

// The right side of the flight page: the selected game's cover above its
// function panel, in a vertical scroll area.
class CGameContentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGameContentWidget(QWidget *parent = nullptr);

    CGameCoverWidget *cover() const { return m_cover; }
    CFuncWidget *func() const { return m_func; }

signals:
    void signalUpdateCustomGamePath(QString gameName, QString customGamePath, QString steamGamePath);

public slots:
    void slotOnItemClicked(QString gameName, QString customGamePath, QString steamGamePath);

private:
    QScrollArea *m_scrollArea;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    CGameCoverWidget *m_cover;
    CFuncWidget *m_func;
};
