/*
 * Declares a tab bar whose owner listens to signalClicked, reads currentIndex and can lock the
 * input with setClickable.
 */
#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// The device page's category tabs: all, racing, hand stick, flight.
class CTopSideBar : public QWidget
{
    Q_OBJECT
public:
    explicit CTopSideBar(QWidget *parent = nullptr);

    void reset();
    void setClickable(bool clickable);
    bool isClickable() const { return clickable; }
    int currentIndex() const { return index; }
    QList<QLabel *> tabs() const { return tabLabels; }

signals:
    // Sent when a user's click changes the tab, not by reset().
    void signalClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle(int hoverIndex);

    bool clickable = true;
    QList<QLabel *> tabLabels;
    // Position in tabLabels; it picks the bright label and places the bar.
    int index = 0;
    QString ownStyle;
    QString dimStyle;
    QString brightStyle;
};
