#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// One dashboard tile of the chooser (230 x 156): its picture, its name, and
// a frame while selected. Created unselected.
class CDashboardItem : public QWidget
{
    Q_OBJECT
public:
    CDashboardItem(const QString &name, const QString &imagePath, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString imagePath() const { return m_imagePath; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    QString m_name;
    QString m_imagePath;
    bool m_selected = false;
    kelto::widgets::CDpiPixmapWidget *m_frame;
    QLabel *m_nameLabel;
};
