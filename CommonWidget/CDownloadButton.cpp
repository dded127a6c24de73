/*
 * Holds one of five states and shows it by swapping style sheets prepared in the constructor,
 * together with a translated label text. The state setters all go through applyState, which
 * ignores a repeat of the current state. A press reaches the event filter and emits the current
 * state, but clicks start disabled, so the owner has to call setClickEnabled(true) first.
 */
#include "CommonWidget/CDownloadButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
const QString kClass = QStringLiteral("CDownloadButton");
}

CDownloadButton::CDownloadButton(QWidget *parent)
    : QWidget(parent)
    , m_defaultSheet(look::selfImageSheet(kClass, "://resource/image/DevicePage/DownloadWidget/download_btn_default_4x.png"))
    , m_processSheet(look::selfImageSheet(kClass, "://resource/image/DevicePage/DownloadWidget/download_btn_process_4x.png"))
    , m_retrySheet(look::selfImageSheet(kClass, "://resource/image/DevicePage/DownloadWidget/download_btn_retry_4x.png"))
    , m_normalLabelSheet(look::labelTextSheet(18, QStringLiteral("rgba(255, 255, 255, 1)")))
    , m_dimmedLabelSheet(look::labelTextSheet(18, QStringLiteral("rgba(255, 255, 255, 0.4)")))
    , m_retryLabelSheet(look::labelTextSheet(18, QStringLiteral("rgba(255, 255, 255, 1)")))
    , m_label(new QLabel(this))
{
    setFixedSize(144, 36);
    // The first look is set by hand: m_state already starts as Download, so setStateDownload would
    // return early and style nothing.
    setStyleSheet(m_defaultSheet);
    m_label->setGeometry(0, 0, 144, 36);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(m_normalLabelSheet);
    m_label->setText(look::text(KeltoLumra_DownloadBtn_Btn_Download));
    look::installPointerRule(this);
    // A class-name sheet replaced before the first polish would keep
    // painting the first one; polished now, every later sheet applies.
    ensurePolished();
}

int CDownloadButton::getState() const
{
    return m_state;
}

void CDownloadButton::applyState(int state, const QString &widgetSheet, const QString &textKey,
                                 const QString &labelSheet)
{
    // A repeated call skips the restyling, and therefore does not look up the translated text
    // again either.
    if (m_state == state)
        return;
    m_state = state;
    setStyleSheet(widgetSheet);
    m_label->setText(look::text(textKey));
    m_label->setStyleSheet(labelSheet);
}

void CDownloadButton::setStateDownload()
{
    applyState(Download, m_defaultSheet, KeltoLumra_DownloadBtn_Btn_Download, m_normalLabelSheet);
}

void CDownloadButton::setStateDownloading()
{
    // The dimmed label is only a look. If clicks are enabled, a press in this state still emits 1.
    applyState(Downloading, m_processSheet, KeltoLumra_DownloadBtn_Label_Downloading, m_dimmedLabelSheet);
}

void CDownloadButton::setStateFinish()
{
    applyState(Finished, m_defaultSheet, KeltoLumra_DownloadBtn_Btn_Finish, m_normalLabelSheet);
}

void CDownloadButton::setStateRetryQuery()
{
    // Sheets and text equal those of RetryDownload, but the state numbers differ, so switching
    // between the two passes the check in applyState and changes what a press emits.
    applyState(RetryQuery, m_retrySheet, KeltoLumra_DownloadBtn_Btn_Retry, m_retryLabelSheet);
}

void CDownloadButton::setStateRetryDownload()
{
    applyState(RetryDownload, m_retrySheet, KeltoLumra_DownloadBtn_Btn_Retry, m_retryLabelSheet);
}

void CDownloadButton::setClickEnabled(bool enabled)
{
    // Separate from QWidget's enabled flag, so the look stays as it is and only the signal is held
    // back.
    m_clickEnabled = enabled;
}

bool CDownloadButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched == this && m_clickEnabled && look::pointerEvent(event) == look::PointerEvent::Press)
        emit signalClicked(m_state);
    return result;
}

void CDownloadButton::paintEvent(QPaintEvent *)
{
    // Needed for the state image to appear, since a QWidget subclass does not draw its style-sheet
    // background by itself.
    look::paintStyleSheet(this);
}
