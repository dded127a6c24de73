/*
 * Shows two version lines, installed and available, each with a tip that lists several packages
 * when there is more than one to tell about. The installed line is read from the stored version
 * info at construction and again before each manual check. The available line follows the update
 * map that arrives through SignalRelay, and that same map enables the update button and fills the
 * update window. A flag keeps a second manual check from starting until a result has come in.
 */
#include "SettingsPage/CSoftwareUpdateWidget.h"

#include "SettingsPage/CTopBlurWindow.h"
#include "CommonWidget/CCheckUpdateButton.h"
#include "CommonWidget/CSoftwareUpdateButton.h"
#include "CommonWidget/CVersionTipWidget.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "core/TranslationKeys.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>

namespace {
const QString kPackagePrefix = QStringLiteral("Info/com_kelto_");
using kelto::settings::kVersionNameSuffix;
// Compared with a stored key after its leading "Info/" and its name suffix have been cut off, so
// it carries neither.
const QString kOwnPackageKey = QStringLiteral("com_kelto_software_keltolumra");
const QString kRowGap = QStringLiteral("   ");
constexpr int kTipGap = 25;
// The tips are placed in their parent's coordinates, not in this block's, which is why these
// values differ from the y of the labels they stand beside (91 and 59).
constexpr int kInstalledTipY = 201;
constexpr int kNewTipY = 170;

QString text(const QString &key)
{
    return kelto::widgets::look::text(key);
}

QLabel *blockLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

CSoftwareUpdateWidget::CSoftwareUpdateWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(520, 156);
    m_titleLabel = blockLabel(this, "label_softwareUpdateWidget_title", QRect(0, 0, 520, 27));
    m_titleLabel->setText(text(KeltoLumra_SoftUpdateWidget_Title_Main));
    m_newVersionLabel = blockLabel(this, "label_softwareUpdateWidget_newVersion", QRect(16, 59, 300, 24));
    m_newVersionLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_AlreadyLatest));
    m_installedVersionLabel = blockLabel(this, "label_softwareUpdateWidget_curVersion", QRect(16, 91, 300, 24));
    // Starts with an empty rectangle because its width depends on the translated text. Once the
    // text is set it is sized and moved so that its right edge is at 490, ten pixels before the
    // check button: a width of 150 gives x = 340.
    m_dateLabel = blockLabel(this, "label_softwareUpdateWidget_dateTime", QRect());
    m_dateLabel->setFixedHeight(18);
    m_dateLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_LastCheckTime)
                         + kelto::utils::formatDateTime(QDateTime::currentDateTime(), QStringLiteral("yyyy.MM.dd")));
    m_dateLabel->adjustSize();
    m_dateLabel->move(490 - m_dateLabel->width(), 133);

    m_updateButton = new CSoftwareUpdateButton(this);
    m_updateButton->setGeometry(367, 68, 129, 32);
    m_updateButton->setUpdateAvailable(false);
    connect(m_updateButton, &CSoftwareUpdateButton::signalClicked, this,
            &CSoftwareUpdateWidget::slotOnSoftwareUpdateButtonClicked);
    m_checkButton = new CCheckUpdateButton(this);
    m_checkButton->setGeometry(500, 133, 20, 20);
    connect(m_checkButton, &CCheckUpdateButton::signalClicked, this,
            &CSoftwareUpdateWidget::slotOnCheckUpdateButtonClicked);

    // The tips open over the rest of the page, so they belong to it.
    QWidget *page = parent && parent->parentWidget() ? parent->parentWidget() : this;
    m_newVersionTip = new CVersionTipWidget(page);
    m_newVersionTip->hide();
    m_installedVersionTip = new CVersionTipWidget(page);
    m_installedVersionTip->hide();

    // Connected by signature text, so the map type must be spelled the same in the signal and the
    // slot; a mismatch shows up only as a warning at run time.
    connect(SignalRelay::instance(), SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)), this,
            SLOT(slotOnSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)));
    refreshInstalledVersions();
}

// "1.2" becomes "V1.2" and " V2.0 " becomes "V2.0". An empty version stays empty instead of
// turning into a lone "V"; refreshInstalledVersions relies on that to skip packages without a
// number.
QString CSoftwareUpdateWidget::displayVersion(const QString &version)
{
    const QString trimmed = version.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('V')))
        return trimmed;
    return QLatin1Char('V') + trimmed;
}

// Call it after the label's text is set, since the position comes from the text. The label is 300
// wide whatever it says, so sizeHint is used to put the icon right behind the words: x 16, a text
// width of 120 and the gap of 25 give 161. Fewer than two rows hide the tip.
void CSoftwareUpdateWidget::placeTip(CVersionTipWidget *tip, QLabel *besideLabel, int y, const QStringList &rows)
{
    if (rows.size() < 2) {
        tip->hide();
        return;
    }
    const int x = besideLabel->x() + besideLabel->sizeHint().width() + kTipGap;
    const QRect iconRect(x, y, 20, 20);
    tip->setTip(true, iconRect, rows, 0);
    tip->setGeometry(iconRect);
    tip->show();
}

// Each package has two stored entries, one for its name and one for its number, under keys that
// differ only in the suffix. The loop walks the name entries and looks up the matching number; a
// package lacking either is left out. The program's own row is held back and put first, the others
// stay in key order.
void CSoftwareUpdateWidget::refreshInstalledVersions()
{
    const QMap<QString, QVariant> values = ConfigManager::instance()->allValues(kelto::settings::kAppVersionInfo);
    if (values.isEmpty()) {
        m_installedVersionLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_NoVerInfo));
        m_installedVersionTip->hide();
        return;
    }
    QStringList rows;
    QString ownRow;
    QString ownNumber;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.key().startsWith(kPackagePrefix) || !it.key().endsWith(kVersionNameSuffix))
            continue;
        // The 5 is the length of "Info/". What remains between it and the suffix is the package,
        // such as com_kelto_software_keltolumra.
        const QString package = it.key().mid(5, it.key().size() - 5 - kVersionNameSuffix.size());
        const QString name = it.value().toString();
        const QString numberKey =
            it.key().chopped(kVersionNameSuffix.size()) + kelto::settings::kVersionNumberSuffix;
        const QString number = displayVersion(values.value(numberKey).toString());
        if (name.isEmpty() || number.isEmpty())
            continue;
        const QString row = name + kRowGap + number;
        if (package == kOwnPackageKey) {
            ownRow = row;
            ownNumber = number;
        } else {
            rows << row;
        }
    }
    if (!ownNumber.isEmpty()) {
        rows.prepend(ownRow);
        m_installedVersionLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_CurrentVer).arg(ownNumber));
    } else {
        m_installedVersionLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_NoVerInfo));
    }
    // Also reached when the program's own version is unknown, so the tip can still list two or
    // more other packages.
    placeTip(m_installedVersionTip, m_installedVersionLabel, kInstalledTipY, rows);
}

// Works from m_updates alone, so the map must be stored before the call. The label names one
// update, the program's own if there is one, otherwise the first in key order, and its wording
// depends on whether one or more updates wait. The tip lists them as name, installed version,
// arrow and target version.
void CSoftwareUpdateWidget::showUpdateInfo()
{
    QStringList rows;
    QString ownRow;
    for (auto it = m_updates.cbegin(); it != m_updates.cend(); ++it) {
        const QString installed = displayVersion(kelto::utils::packageVersion(it->uid));
        const QString row = it->versionName + kRowGap + installed + QStringLiteral(" → ") + displayVersion(it->to);
        if (it.key() == AppConstants::kAppUid)
            ownRow = row;
        else
            rows << row;
    }
    // value() gives a default entry when the program has no update, so the check below also keeps
    // an empty row from being put first.
    const SoftwareUpdateInfo own = m_updates.value(AppConstants::kAppUid);
    if (!own.versionName.isEmpty() && !own.to.isEmpty())
        rows.prepend(ownRow);
    if (m_updates.isEmpty()) {
        m_newVersionLabel->setText(text(KeltoLumra_SoftUpdateWidget_Label_AlreadyLatest));
        m_newVersionTip->hide();
        return;
    }
    // first() may not be called on an empty map; the return above rules that out.
    const SoftwareUpdateInfo shown = m_updates.contains(AppConstants::kAppUid) ? own : m_updates.first();
    const QString key =
        m_updates.size() == 1 ? KeltoLumra_SoftUpdateWidget_Label_LatestVerSingle : KeltoLumra_SoftUpdateWidget_Label_LatestVerMulti;
    m_newVersionLabel->setText(text(key).arg(shown.versionName, shown.to));
    placeTip(m_newVersionTip, m_newVersionLabel, kNewTipY, rows);
}

void CSoftwareUpdateWidget::slotOnSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates)
{
    m_updates = updates;
    showUpdateInfo();
    m_updateButton->setUpdateAvailable(!updates.isEmpty());
    // Any result ends the waiting state, even one from a check that was started elsewhere.
    m_checking = false;
}

void CSoftwareUpdateWidget::slotOnCheckUpdateButtonClicked()
{
    if (m_checking)
        return;
    refreshInstalledVersions();
    // Set before the call, so that a result delivered while the call is still running clears the
    // flag rather than being overwritten by it.
    m_checking = true;
    SoftwareUpdateManager::instance()->checkSoftwareUpdate();
}

void CSoftwareUpdateWidget::slotOnSoftwareUpdateButtonClicked()
{
    if (m_updates.isEmpty())
        return;
    // One update window per top-level window: a second click brings the open one forward. A new
    // one gets its data before it is shown.
    if (CTopBlurWindow *open = CTopBlurWindow::openUpdateWindow(window())) {
        open->raise();
        return;
    }
    auto *overlay = new CTopBlurWindow(CTopBlurWindow::Update, window());
    overlay->setUpdateInfo(m_updates);
    overlay->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    overlay->show();
    overlay->raise();
}

void CSoftwareUpdateWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    // Without a pen drawRect adds no outline, so the band is exactly 520 by 82. It is painted by
    // the parent and therefore lies behind the version labels and the update button.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 25));
    painter.drawRect(0, 43, 520, 82);
}
