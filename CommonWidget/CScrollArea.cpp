/*
 * Starts with all margins at zero and makes Qt's protected setViewportMargins callable by the
 * owner.
 */
#include "CommonWidget/CScrollArea.h"

CScrollArea::CScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setContentsMargins(0, 0, 0, 0);
    QScrollArea::setViewportMargins(0, 0, 0, 0);
}

void CScrollArea::setViewportMargins(int left, int top, int right, int bottom)
{
    QScrollArea::setViewportMargins(left, top, right, bottom);
}
