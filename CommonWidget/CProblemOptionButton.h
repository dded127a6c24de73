#pragma once

#include <QWidget>

class QLabel;

// One option of the feedback form's problem-type radio group: an icon and a
// text, 24 px high, as wide as its text. It handles no events itself: the
// owner filters its events and drives the check mark with check/uncheck.
// signalClicked is declared for the family's shape and never emitted.
class CProblemOptionButton : public QWidget
{
    Q_OBJECT
public:
    explicit CProblemOptionButton(const QString &text, QWidget *parent = nullptr);

    bool isChecked() const;
    void check();
    void uncheck();

signals:
    void signalClicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_defaultSheet;
    QString m_clickedSheet;
    QString m_textSheet;
    bool m_checked = false;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};
