/*
 * Builds the title and the language box, preselects the current language, and turns a picked name
 * into a stored language followed by a program restart. The box's popup signal is passed on
 * unchanged, so that the owner can restack its widgets around the open list.
 */
#include "SettingsPage/CLanguageWidget.h"

#include "SettingsPage/FailureTip.h"
#include "SettingsPage/SelfRestart.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"

#include <QLabel>

#include <spdlog/spdlog.h>

namespace {
// Both names are set as the box's text and compared with the name it sends back, so a changed
// spelling here must be matched by the box's items.
const QString kChineseName = QStringLiteral("简体中文");
const QString kEnglishName = QStringLiteral("English");
} // namespace

CLanguageWidget::CLanguageWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(253, 175);
    m_titleLabel = new QLabel(kelto::widgets::look::text(KeltoLumra_LanguageWidget_Label_Main), this);
    m_titleLabel->setObjectName("label_languageWidget_title");
    m_titleLabel->setGeometry(0, 0, 253, 27);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_comboBox = new CLanguageComboBoxWidget(this);
    m_comboBox->setGeometry(0, 43, 253, 132);
    // Done before the signals are connected, so the preselection cannot reach slotOnItemClicked
    // and restart the program. A language other than Chinese shows as English.
    m_comboBox->setCurrentText(GlobalI18n::instance()->language() != kelto::i18n::Chinese ? kEnglishName : kChineseName);
    connect(m_comboBox, &CLanguageComboBoxWidget::signalPopup, this, &CLanguageWidget::signalPopup);
    connect(m_comboBox, &CLanguageComboBoxWidget::signalItemClicked, this, &CLanguageWidget::slotOnItemClicked);
}

void CLanguageWidget::slotOnItemClicked(QString name)
{
    QString error;
    if (name == kChineseName || name == kEnglishName) {
        const int language = name == kChineseName ? kelto::i18n::Chinese : kelto::i18n::English;
        if (!GlobalI18n::instance()->setLanguage(language, error))
            spdlog::error("[LanguageWidget] 语言设置保存失败:{}", error.toStdString());
    }
    // Reached after a failed save too, which is only logged. On success nothing more is done here;
    // the tip is for a restart that could not start.
    if (!kelto::settingspage::restartProgram({AppConstants::kRestartFlag}))
        kelto::settingspage::showFailureTip(this, KeltoLumra_SettingsPage_Hint_RestartFailed);
}

void CLanguageWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}
