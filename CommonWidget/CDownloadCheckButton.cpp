/*
 * Places a text label beside the check box image and restyles it whenever the box reports a new
 * look. That look number indexes m_textSheets directly, so the order of the four sheets has to
 * match it.
 */
#include "CommonWidget/CDownloadCheckButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace look = kelto::widgets::look;

CDownloadCheckButton::CDownloadCheckButton(const QString &text, QWidget *parent)
    : CheckBoxButton(parent)
    , m_textSheets{look::labelTextSheet(16, QStringLiteral("rgba(255,255,255,0.4)")),
                   look::labelTextSheet(16, QString::fromLatin1(look::kFilterHover)),
                   look::labelTextSheet(16, QString::fromLatin1(look::kWhite)),
                   look::labelTextSheet(16, QString::fromLatin1(look::kFilterChecked))}
    , m_textLabel(new QLabel(text, this))
{
    box().setShow([this](int boxLook) { m_textLabel->setStyleSheet(m_textSheets[boxLook]); });
    boxLabel()->setGeometry(0, 0, 20, 20);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textSheets[look::CheckBoxCycle::Default]);
    // Measured after the style sheet is set, because the font size affects the hint. A 50 px text
    // gives a label 54 wide at x 28 and a button 82 wide.
    const int w = m_textLabel->sizeHint().width();
    m_textLabel->setGeometry(28, 0, w + 4, 20);
    setFixedSize(w + 32, 20);
}

void CDownloadCheckButton::resetState()
{
    box().setChecked(false);
}
