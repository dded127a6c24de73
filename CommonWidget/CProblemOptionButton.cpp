/*
 * Sizes itself once from the text given at construction, then only swaps its icon as the owner
 * checks and unchecks it.
 */
#include "CommonWidget/CProblemOptionButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace look = kelto::widgets::look;

CProblemOptionButton::CProblemOptionButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_defaultSheet(look::labelImageSheet(":/resource/image/SettingsPage/problemOption_icon_default_4x.png"))
    , m_clickedSheet(look::labelImageSheet(":/resource/image/SettingsPage/problemOption_icon_clicked_4x.png"))
    , m_textSheet(look::labelTextSheet(16, QString::fromLatin1(look::kWhite)))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
{
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textSheet);
    m_iconLabel->setStyleSheet(m_defaultSheet);
    // Measured at size 16 to match m_textSheet; the two must change together. The label starts at
    // 32 and is 4 wider than the text, which gives the 36: a text 64 wide makes a label of 68 and
    // a widget of 100.
    const int advance = look::textAdvance(text, 16);
    setFixedSize(advance + 36, 24);
    m_iconLabel->setGeometry(0, 2, 20, 20);
    m_textLabel->setGeometry(32, 0, advance + 4, 24);
}

bool CProblemOptionButton::isChecked() const
{
    return m_checked;
}

// Touches this option alone and emits nothing, so the owner must uncheck the one chosen before.
void CProblemOptionButton::check()
{
    m_iconLabel->setStyleSheet(m_clickedSheet);
    m_checked = true;
}

void CProblemOptionButton::uncheck()
{
    m_iconLabel->setStyleSheet(m_defaultSheet);
    m_checked = false;
}

void CProblemOptionButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
