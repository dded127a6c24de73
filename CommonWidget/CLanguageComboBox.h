#pragma once

// The settings page's language choice: a 253 x 36 button showing the current
// language, a two-row list ("简体中文", "English") below it, and a restart
// prompt (CCommonPopupWindow type 6). A different choice is reported with
// signalItemClicked only after the user confirms the prompt.

#include "CommonWidget/ComboBoxParts.h"

#include <QSize>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class CLanguageComboBoxButton : public kelto::widgets::combo::ToggleButton
{
    Q_OBJECT

public:
    CLanguageComboBoxButton(QSize size, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

signals:
    void signalClicked(bool open);

protected:
    void emitClicked(bool open) override { emit signalClicked(open); }

private:
    QLabel *m_label;
};

// 251 x 29, the text at x 10.
class CLanguageComboBoxItem : public kelto::widgets::combo::Row
{
    Q_OBJECT

public:
    CLanguageComboBoxItem(QString text, QWidget *parent = nullptr);

signals:
    void signalClicked(QString text);

protected:
    void emitClicked() override { emit signalClicked(text()); }
    void paintEvent(QPaintEvent *event) override;
};

class CLanguageComboBoxPopup : public QWidget
{
    Q_OBJECT

public:
    explicit CLanguageComboBoxPopup(QWidget *parent = nullptr);

    QStringList names() const { return m_names; }
    void setCurrentItem(const QString &name);
    QVector<CLanguageComboBoxItem *> items() const { return m_items; }

signals:
    void signalClicked(QString text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_names;
    QString m_sheet;
    QScrollArea *m_scrollArea;
    QWidget *m_container;
    QVBoxLayout *m_layout;
    QVector<CLanguageComboBoxItem *> m_items;
};

class CLanguageComboBoxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CLanguageComboBoxWidget(QWidget *parent = nullptr);

    // Shows name (the first language when it is not in the list) and
    // collapses; emits nothing.
    void setCurrentText(const QString &name);
    void closePopup();

    CLanguageComboBoxButton *button() const { return m_button; }
    CLanguageComboBoxPopup *popup() const { return m_popup; }

signals:
    void signalItemClicked(QString name);
    void signalPopup(bool shown);

public slots:
    void slotOnPopup(bool open);
    void slotOnItemClicked(QString name);
    void slotOnCommonPopupWindowOK();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void collapse();

    CLanguageComboBoxButton *m_button;
    CLanguageComboBoxPopup *m_popup;
    QString m_pendingChoice;
};
