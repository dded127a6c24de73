#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CDashboardItem;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The dashboard chooser of one game: three tiles, a large preview of the
// selected one and its name. Confirm stores the choice for the game and
// emits signalSelectDashboardItem; Cancel and the close button store
// nothing. Either way the popup closes and deletes itself. It does not change
// the page being served; the next scan does.
class CDashboardPopupWindow : public QWidget
{
    Q_OBJECT
public:
    CDashboardPopupWindow(const QString &gameKey, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    QList<CDashboardItem *> items() const { return m_items; }
    QString selectedName() const;

signals:
    void signalSelectDashboardItem(const QString &gameKey);

public slots:
    void slotOnClose();
    void slotOnOkClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void select(int index);

    QString m_gameKey;
    int m_selectedIndex = 0;
    bool m_closed = false;
    QList<CDashboardItem *> m_items;
    kelto::widgets::CDpiPixmapWidget *m_preview = nullptr;
    QLabel *m_nameLabel = nullptr;
};
