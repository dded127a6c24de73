/*
 * Offers four check rows whose states live in three places: the system's auto-start entry, the
 * application settings, and a separate native store for the original scale. The rows are filled
 * from these stores at construction, and a click writes straight back. Auto-start is read again
 * after the write, so its row shows what really took effect. A change of the original scale opens
 * a popup that asks for a restart, and its answer comes back as a number, 1 for confirm and 0 for
 * cancel or close.
 */
#include "SettingsPage/CSystemOptionWidget.h"

#include "SettingsPage/FailureTip.h"
#include "SettingsPage/SelfRestart.h"
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CSystemOptionButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"
#include "platform/AutoStart.h"
#include "platform/NativeSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>

namespace {
const QString kAutoStartName = QStringLiteral("Kelto Lumra");
using kelto::settings::kCloseToTrayKey;
using kelto::settings::kOriginScaleKey;
using kelto::settings::kOriginScaleStore;
using kelto::settings::kStartToTrayKey;
const QSize kRowSize(521, 24);

QString text(const QString &key)
{
    return kelto::widgets::look::text(key);
}

// The two tray options share this store; slotOnStartMin and slotOnCloseMin write the same keys
// that are read here.
bool storedFlag(const QString &key)
{
    return ConfigManager::instance()->value(kelto::settings::kAppSettingInfo, key).toBool();
}

bool originScale()
{
    return kelto::platform::NativeSettings(kOriginScaleStore).value(kOriginScaleKey, false).toBool();
}
} // namespace

CSystemOptionWidget::CSystemOptionWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(521, 199);
    m_titleLabel = new QLabel(text(KeltoLumra_SystemOption_Title_Main), this);
    m_titleLabel->setObjectName("label_systemOptionWidget_title");
    m_titleLabel->setGeometry(0, 0, 193, 27);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Ties a row's text, position, handler and starting state together. The rows are 44 apart,
    // from 43 to 175, and the last one ends at 175 + 24 = 199, the widget's height. A fifth row
    // needs a larger widget, a larger m_rows and a new loop bound.
    struct Row
    {
        QString key;
        int y;
        void (CSystemOptionWidget::*slot)(bool);
        bool checked;
    };
    const Row rows[] = {
        {KeltoLumra_SystemOption_Check_AutoBoot, 43, &CSystemOptionWidget::slotOnStartAuto, isAutoStartSet()},
        {KeltoLumra_SystemOption_Check_MinOnStart, 87, &CSystemOptionWidget::slotOnStartMin, storedFlag(kStartToTrayKey)},
        {KeltoLumra_SystemOption_Check_MinOnClose, 131, &CSystemOptionWidget::slotOnCloseMin, storedFlag(kCloseToTrayKey)},
        {KeltoLumra_SystemOption_Check_OriginalScale, 175, &CSystemOptionWidget::slotOnOriginScale, originScale()},
    };
    for (int i = 0; i < 4; ++i) {
        m_rows[i] = new CSystemOptionButton(kRowSize, text(rows[i].key), this);
        m_rows[i]->setGeometry(QRect(QPoint(0, rows[i].y), kRowSize));
        // The starting state is applied before the connection, so showing a stored value cannot
        // run the slot that writes it.
        if (rows[i].checked)
            m_rows[i]->check();
        connect(m_rows[i], &CSystemOptionButton::signalClicked, this, rows[i].slot);
    }
}

QString CSystemOptionWidget::autoStartName()
{
    return kAutoStartName;
}

// An entry counts only if it exists, is enabled and starts the program with the system-start flag.
// One that the user disabled in the system, or one without the flag, therefore shows as unchecked.
bool CSystemOptionWidget::isAutoStartSet()
{
    const kelto::platform::AutoStartEntry entry = kelto::platform::readAutoStart(kAutoStartName);
    if (!entry.exists) {
        qDebug() << "GetTask not found:" << kelto::platform::autoStartEntryPath(kAutoStartName);
        return false;
    }
    // The arguments are joined first, so the flag is found whether they come as separate items or
    // as one string.
    const bool hasArg = entry.arguments.join(QLatin1Char(' ')).contains(AppConstants::kSystemStartFlag);
    qDebug() << "read action" << entry.program << "arguments:" << entry.arguments;
    const bool result = hasArg && entry.enabled;
    qDebug() << "isAutoStartSet hasArg:" << hasArg << " enabled:" << entry.enabled << " result:" << result;
    return result;
}

void CSystemOptionWidget::setRow(CSystemOptionButton *row, bool checked)
{
    if (checked)
        row->check();
    else
        row->uncheck();
}

// The result of registering or removing goes to the log only; what the user sees is decided by
// reading the entry back. If registering fails, the row returns to unchecked and the tip appears.
// If removing fails because there was nothing to remove, the state is already the wanted one and
// no tip is shown.
void CSystemOptionWidget::slotOnStartAuto(bool on)
{
    QString error;
    if (on) {
        if (kelto::platform::registerAutoStart(kAutoStartName, kelto::settingspage::programFilePath(),
                                               {AppConstants::kSystemStartFlag}, &error))
            qDebug() << "Register auto start task success";
        else
            qWarning() << "Register auto start task failed:" << error;
    } else {
        if (kelto::platform::removeAutoStart(kAutoStartName, &error))
            qDebug() << "Delete auto start task success";
        else
            qDebug() << "Delete auto start task failed:" << error;
    }
    const bool actual = isAutoStartSet();
    setRow(autoStartRow(), actual);
    if (actual != on)
        kelto::settingspage::showFailureTip(this, KeltoLumra_SystemOption_Hint_AutoBootFailed);
}

void CSystemOptionWidget::slotOnStartMin(bool on)
{
    ConfigManager::instance()->setValue(kelto::settings::kAppSettingInfo, kStartToTrayKey, on);
}

void CSystemOptionWidget::slotOnCloseMin(bool on)
{
    ConfigManager::instance()->setValue(kelto::settings::kAppSettingInfo, kCloseToTrayKey, on);
}

// The value is stored before the question is asked, for switching on and off alike; the popup only
// decides whether the restart happens now. It is a child of the top-level window so that it can
// cover more than this block, and it deletes itself when answered.
void CSystemOptionWidget::slotOnOriginScale(bool on)
{
    kelto::platform::NativeSettings(kOriginScaleStore).setValue(kOriginScaleKey, on);
    auto *popup = new COriginScalePopupWindow(window());
    connect(popup, &COriginScalePopupWindow::signalClose, this, &CSystemOptionWidget::slotOnOriginScalePopupWindowClose);
    popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    popup->show();
    popup->raise();
}

void CSystemOptionWidget::slotOnOriginScalePopupWindowClose(int choice)
{
    if (choice == 1) {
        // The first argument is the program's own path and is dropped; the rest is passed on, so
        // the new process starts with the same options plus the restart flag. A start with "-x"
        // restarts with "-x" and the flag.
        QStringList arguments = QCoreApplication::arguments().mid(1);
        arguments << AppConstants::kRestartFlag;
        if (kelto::settingspage::restartProgram(arguments))
            return;
        // A failed restart falls through to the line that also serves a cancel, so the row is set
        // from the store in both cases.
        kelto::settingspage::showFailureTip(this, KeltoLumra_SettingsPage_Hint_RestartFailed);
    }
    // The stored value stays as written and applies at the next start.
    setRow(originScaleRow(), originScale());
}

void CSystemOptionWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}

// Lays out a panel with two centred message lines, a close button and two buttons 48 pixels from
// the panel's sides (306 + 72 = 378, and 426 - 378 = 48). All three buttons end in finish, which
// reports the choice and disposes of the popup.
COriginScalePopupWindow::COriginScalePopupWindow(QWidget *parent)
    : QWidget(parent)
{
    namespace popup = kelto::widgets::popup;
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);
    m_panel = popup::addPanel(this, QStringLiteral("COriginScalePopupWindow_popupUI"),
                              QStringLiteral("://resource/image/SettingsPage/widget_storeDefault_popupUI_4x.png"),
                              QRect(434, 261, 426, 273));
    popup::addTitle(m_panel, text(KeltoLumra_OriginScalePopup_Btn_ResetDefault), QRect(0, 12, 426, 27));
    // The first line is at 104 and the second at 136; a further key in the list would land at 168,
    // still above the buttons at 221.
    int y = 104;
    for (const QString &key : {KeltoLumra_OriginScalePopup_Tip_NeedRestart, KeltoLumra_OriginScalePopup_Tip_AskRestart}) {
        auto *line = new QLabel(text(key), m_panel);
        line->setStyleSheet(popup::restartMessageSheet());
        line->setAlignment(Qt::AlignCenter);
        line->setGeometry(0, y, 426, 32);
        y += 32;
    }
    m_close = new CCloseButton(m_panel);
    m_close->setGeometry(382, 14, 24, 24);
    connect(m_close, &CCloseButton::signalClicked, this, &COriginScalePopupWindow::slotOnClose);
    // The first argument is the kind of button, 1 for cancel and 0 for confirm. It runs opposite
    // to the choice given to finish, where 1 means confirm.
    m_cancel = new COkCancelButton(1, QSize(72, 32), m_panel);
    m_cancel->setGeometry(48, 221, 72, 32);
    connect(m_cancel, &COkCancelButton::signalClicked, this, &COriginScalePopupWindow::slotOnCancel);
    m_confirm = new COkCancelButton(0, QSize(72, 32), m_panel);
    m_confirm->setGeometry(306, 221, 72, 32);
    connect(m_confirm, &COkCancelButton::signalClicked, this, &COriginScalePopupWindow::slotOnOk);
}

// Reports one answer at most: the popup outlives this call until the event loop deletes it, and a
// further click in that time is ignored.
void COriginScalePopupWindow::finish(int choice)
{
    if (m_done)
        return;
    // Set before the signal goes out, because the receiver runs inside the emit and could lead
    // back here.
    m_done = true;
    emit signalClose(choice);
    close();
    // Deletion is deferred since this runs within a signal of one of the popup's own buttons,
    // which must survive until its handler returns.
    deleteLater();
}

void COriginScalePopupWindow::slotOnClose()
{
    finish(0);
}

void COriginScalePopupWindow::slotOnCancel()
{
    finish(0);
}

void COriginScalePopupWindow::slotOnOk()
{
    finish(1);
}

void COriginScalePopupWindow::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
