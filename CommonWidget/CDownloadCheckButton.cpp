#include "CommonWidget/CDownloadCheckButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>

namespace look = kelto::widgets::look;

CDownloadCheckButton::CDownloadCheckButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_textSheets{look::labelTextSheet(16, QStringLiteral("rgba(255,255,255,0.4)")),
                   look::labelTextSheet(16, QString::fromLatin1(look::kFilterHover)),
                   look::labelTextSheet(16, QString::fromLatin1(look::kWhite)),
                   look::labelTextSheet(16, QString::fromLatin1(look::kFilterChecked))}
    , m_boxLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
    , m_box(this, m_boxLabel, [this](int boxLook) { m_textLabel->setStyleSheet(m_textSheets[boxLook]); })
{
    m_boxLabel->setGeometry(0, 0, 20, 20);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textSheets[look::CheckBoxCycle::Default]);
    const int w = m_textLabel->sizeHint().width();
    m_textLabel->setGeometry(28, 0, w + 4, 20);
    setFixedSize(w + 32, 20);
    look::installPointerRule(this);
}

void CDownloadCheckButton::resetState()
{
    m_box.setChecked(false);
}

bool CDownloadCheckButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_box.handle(watched, event))
        emit signalClicked(m_box.checked());
    return result;
}

void CDownloadCheckButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
