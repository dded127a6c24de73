/*
 * Stacks the update block above a fixed-size holder in which the language block and the system
 * options overlap on purpose. Which of those two lies on top follows the language list: its popup
 * signal brings the language block forward, and closing the list, either through that signal or
 * through a press announced by SignalRelay, puts the system options back on top.
 */
#include "SettingsPage/CSettingScrollWidget.h"

#include "SettingsPage/CLanguageWidget.h"
#include "SettingsPage/CSoftwareUpdateWidget.h"
#include "SettingsPage/CSystemOptionWidget.h"
#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/CScrollArea.h"
#include "core/AppConstants.h"
#include "core/SignalRelay.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Where a press leaves the open language list alone.
const QRect kLanguageListArea(108, 356, 253, 132);
} // namespace

CSettingScrollWidget::CSettingScrollWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(554, 611);
    m_scrollArea = new CScrollArea(this);
    m_scrollArea->setGeometry(0, 0, 554, 611);
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    // setViewportMargins is protected in Qt's scroll area base class, hence the call through
    // CScrollArea. The cast holds because the object was created as one above.
    static_cast<CScrollArea *>(m_scrollArea)->setViewportMargins(0, 0, 0, 0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);
    m_scrollArea->setVerticalScrollBar(new CCustomScrollBar(10, 4, 1, m_scrollArea));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_content = new QWidget(m_scrollArea);
    m_content->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(11);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Qt wants the content's layout installed before the widget is handed over, so this has to
    // follow the layout's creation.
    m_scrollArea->setWidget(m_content);

    // Built with this widget as its parent, the update block finds the page
    // as its grandparent for its tips; the layout then moves it into the content.
    m_softwareUpdate = new CSoftwareUpdateWidget(this);
    m_holder = new QWidget(m_content);
    // No layout inside: the children are placed by hand so they can overlap. The language block
    // covers y 0 to 175 and the options start at 107, sharing 68 pixels; 107 + 199 gives the
    // holder's height of 306.
    m_holder->setFixedSize(521, 306);
    layout->addWidget(m_softwareUpdate);
    layout->addWidget(m_holder);
    m_language = new CLanguageWidget(m_holder);
    m_language->setGeometry(0, 0, 253, 175);
    // Created after the language block, so it starts on top of it, which is the order for a closed
    // list.
    m_systemOption = new CSystemOptionWidget(m_holder);
    m_systemOption->setGeometry(0, 107, 521, 199);

    connect(m_language, &CLanguageWidget::signalPopup, this, &CSettingScrollWidget::slotOnLanguagePopup);
    connect(SignalRelay::instance(), SIGNAL(signalClosePopup(QPoint)), this, SLOT(slotOnClosePopup(QPoint)));
}

void CSettingScrollWidget::slotOnLanguagePopup(bool open)
{
    if (open) {
        m_language->raise();
        m_systemOption->lower();
    } else {
        m_language->lower();
        m_systemOption->raise();
    }
}

// A press inside the list area is left to the list itself: (200, 400) returns at once, while (200,
// 488) is just below the area and closes it. The stacking is restored here directly, without
// relying on the box to report the closing.
void CSettingScrollWidget::slotOnClosePopup(QPoint pos)
{
    if (kLanguageListArea.contains(pos))
        return;
    m_language->comboBox()->closePopup();
    m_language->lower();
    m_systemOption->raise();
}
