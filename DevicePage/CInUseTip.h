#pragma once

#include <QWidget>

// The in-use tag on a device tile.
class CInUseTip : public QWidget
{
    Q_OBJECT
public:
    explicit CInUseTip(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
