#pragma once

// A frameless scroll area (the game page's dashboard popup) whose viewport
// margins its owner may set.

#include <QScrollArea>

class CScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit CScrollArea(QWidget *parent = nullptr);

    void setViewportMargins(int left, int top, int right, int bottom);
};
