#pragma once

// The tutorial page's product switch: a caption with an arrow that toggles
// open and closed (CTutorialComboBoxButton), a list panel of at most five
// visible rows that scrolls beyond (CTutorialComboBoxPopup), and one painted
// row per product (CTutorialComboBoxItem). The page wires them together.

#include "CommonWidget/ComboBoxParts.h"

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

class CTutorialComboBoxButton : public kelto::widgets::combo::ToggleButton
{
    Q_OBJECT

public:
    explicit CTutorialComboBoxButton(QWidget *parent = nullptr);

    QString textSheet() const;
    QString arrowSheet() const;

signals:
    void signalClicked(bool open);

protected:
    void emitClicked(bool open) override { emit signalClicked(open); }

private:
    QLabel *m_textLabel;
    QLabel *m_arrowLabel;
};

// 171 x 28; the icon, when its data decodes, is drawn 28 px square at x 7.
class CTutorialComboBoxItem : public kelto::widgets::combo::Row
{
    Q_OBJECT

public:
    CTutorialComboBoxItem(QString text, QByteArray iconData, QWidget *parent = nullptr);

    bool hasIcon() const { return !m_icon.isNull(); }

signals:
    void signalClicked(QString text);

protected:
    void emitClicked() override { emit signalClicked(text()); }
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
    QByteArray m_iconData;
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
