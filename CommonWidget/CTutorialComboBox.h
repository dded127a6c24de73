#pragma once

// The tutorial page's product switch: a caption with an arrow that toggles
// open and closed (CTutorialComboBoxButton), a list panel of at most five
// visible rows that scrolls beyond (CTutorialComboBoxPopup), and one painted
// row per product (CTutorialComboBoxItem). The page wires them together.

#include <QByteArray>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
namespace kelto::widgets {
class CDpiPixmapWidget;
}

class CTutorialComboBoxButton : public QWidget
{
    Q_OBJECT

public:
    explicit CTutorialComboBoxButton(QWidget *parent = nullptr);

    void resetState();
    bool isOpen() const { return m_open; }
    QString textSheet() const;
    QString arrowSheet() const;

signals:
    void signalClicked(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setLook(int look);

    QString m_textSheets[3];
    QString m_arrowSheets[3];
    QLabel *m_textLabel;
    QLabel *m_arrowLabel;
    bool m_open = false;
};

class CTutorialComboBoxItem : public QWidget
{
    Q_OBJECT

public:
    CTutorialComboBoxItem(QString text, QByteArray iconData, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    int state() const { return m_state; }
    bool hasIcon() const { return !m_icon.isNull(); }

signals:
    void signalClicked(QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
    QString m_text;
    QByteArray m_iconData;
    int m_state = 0;
    bool m_selected = false;
};

class CTutorialComboBoxPopup : public QWidget
{
    Q_OBJECT

public:
    CTutorialComboBoxPopup(QStringList names, QVector<QByteArray> icons, QWidget *parent = nullptr);

    // Exactly the items with that text look selected; every other goes back
    // to normal.
    void setCurrentItem(const QString &name);
    QVector<CTutorialComboBoxItem *> items() const { return m_items; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

signals:
    void signalClicked(QString text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::CDpiPixmapWidget *m_background;
    QScrollArea *m_scrollArea;
    QWidget *m_container;
    QVBoxLayout *m_layout;
    QStringList m_names;
    QVector<QByteArray> m_icons;
    QVector<CTutorialComboBoxItem *> m_items;
};
