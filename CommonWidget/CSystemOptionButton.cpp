/*
 * Places a check box and its caption from two tables keyed by the row height, and sets the box
 * directly in check and uncheck.
 */
#include "CommonWidget/CSystemOptionButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace look = kelto::widgets::look;

CSystemOptionButton::CSystemOptionButton(const QSize &size, const QString &text, QWidget *parent)
    : CheckBoxButton(parent)
    , m_textSheet(look::labelTextSheet(16, QString::fromLatin1(look::kWhite)))
    , m_textRects{{24, QRect(40, 0, 476, 24)}, {20, QRect(28, 0, 80, 20)}}
    , m_boxRects{{24, QRect(0, 0, 24, 24)}, {20, QRect(0, 0, 20, 20)}}
    , m_textLabel(new QLabel(text, this))
{
    setFixedSize(size);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textSheet);
    // An unknown height finds no rectangle: an empty label shows nothing.
    m_textLabel->setGeometry(m_textRects.value(size.height(), QRect(0, 0, 0, 0)));
    // Height 24 puts a 24 px box at x 0 and the text at x 40; height 20 puts a 20 px box there and
    // the text at x 28.
    boxLabel()->setGeometry(m_boxRects.value(size.height(), QRect(0, 0, 0, 0)));
}

void CSystemOptionButton::check()
{
    box().setChecked(true);
}

void CSystemOptionButton::uncheck()
{
    box().setChecked(false);
}
