#pragma once

// The scrolling list of pending updates in the update window: one card per
// package, the program's own package first, the others by package id. Every
// text on a card comes from the update server and is shown as plain text.

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

class CTextScrollItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 475;

    CTextScrollItem(SoftwareUpdateInfo info, QWidget *parent = nullptr);

    QString nameText() const;
    QString versionStepText() const;
    QString notesText() const;

    // The release notes as shown: a blank line becomes a single line break.
    static QString notesFromRemark(const QString &remark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_itemSheet;
    QString m_nameSheet;
    QString m_notesSheet;
    QLabel *m_name;
    QLabel *m_versionStep;
    QLabel *m_notes;
};

class CTextScrollWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTextScrollWidget(QWidget *parent = nullptr);

    // Appends one card per record; cards of an earlier call stay.
    void setSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);

    QList<CTextScrollItem *> items() const { return m_items; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_sheet;
    QScrollArea *m_scrollArea;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<CTextScrollItem *> m_items;
};
