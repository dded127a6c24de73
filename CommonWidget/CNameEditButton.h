#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// 16 x 16 pencil of the logged-in user card. Each left press flips the
// editing mode and emits the new mode; only clicks change it.
class CNameEditButton : public QWidget
{
    Q_OBJECT
public:
    explicit CNameEditButton(QWidget *parent = nullptr);

signals:
    void signalClicked(bool editing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Icons 0..2 (normal, hover, pressed) while not editing, 3..5 while editing.
    void showIcon(int look);

    QStringList m_sheets;
    bool m_editing = false;
    QLabel *m_label;
};
