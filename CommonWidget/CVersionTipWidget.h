#pragma once

// The info icon of the settings page's update list: hovering it shows a
// CVersionTipPopup of two-column notes ("name   version") below it.

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class CVersionTipPopup : public QWidget
{
    Q_OBJECT

public:
    explicit CVersionTipPopup(QWidget *parent = nullptr);

    // Replaces the rows. A note splits at its first run of two or more
    // whitespace characters into a left and a right text.
    void setNotes(const QStringList &notes);

    struct Row
    {
        QString left;
        QString right;
    };
    static Row splitNote(const QString &note);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_labelSheet;
    QVBoxLayout *m_layout;
};

class CVersionTipWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CVersionTipWidget(QWidget *parent = nullptr);

    // sheetIndex 0 shows the default icon, 1 the hover icon (kept on leave).
    void setTip(bool visible, QRect iconRect, QStringList notes, int sheetIndex);

    CVersionTipPopup *popup() const { return m_popup.data(); }
    QStringList notes() const { return m_notes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString sheetOf(int index) const;

    QString m_defaultSheet;
    QString m_hoverSheet;
    QLabel *m_icon;
    QPointer<CVersionTipPopup> m_popup;
    QStringList m_notes;
    int m_sheetIndex = -1;
};
