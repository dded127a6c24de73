/*
 * Keeps two painted options mutually exclusive and gives out the launch path that belongs to the
 * selected one. The items hold only a state number and repaint from it; the parent watches them
 * through eventFilter and turns hover and press into setState calls. A press on an option goes to
 * select, which also shows the link label beside the custom option and hides it for Steam. A press
 * on the link runs the file chooser, stores the result and emits the signal. The items' states are
 * the only record of the choice, and getLaunchPath reads them directly.
 */
#include "CommonWidget/CRadioWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/ProgramFileDialog.h"
#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {
const QString kOptionNormal = QStringLiteral(":/resource/image/GamePage/GameContentWidget/icon_option_default_4x.png");
const QString kOptionHover = QStringLiteral(":/resource/image/GamePage/GameContentWidget/icon_option_hover_4x.png");
const QString kOptionSelected = QStringLiteral(":/resource/image/GamePage/GameContentWidget/icon_option_clicked_4x.png");
constexpr int kStateNormal = 0;
constexpr int kStateHover = 1;
constexpr int kStateSelected = 2;
} // namespace

namespace look = kelto::widgets::look;

CRadioItem::CRadioItem(QSize size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

void CRadioItem::setText(const QString &text)
{
    m_text = text;
    update();
}

void CRadioItem::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &selected)
{
    m_normal = normal;
    m_hover = hover;
    m_selected = selected;
    update();
}

void CRadioItem::setState(int state)
{
    m_state = state;
    update();
}

void CRadioItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A state other than 1 or 2 falls back to the normal icon, while the text colour below turns
    // white for anything but 0.
    const QPixmap &icon = m_state == kStateHover ? m_hover : (m_state == kStateSelected ? m_selected : m_normal);
    if (!icon.isNull()) {
        const double dpr = devicePixelRatioF();
        // Scaling to device pixels keeps the icon sharp: at a ratio of 1.5 the pixmap becomes 24 x
        // 24, and tagging it with that ratio makes it cover 16 x 16 logical pixels again.
        QPixmap scaled = icon.scaled(qRound(16 * dpr), qRound(16 * dpr), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        painter.drawPixmap(QRect(0, 2, 16, 16), scaled);
    }
    painter.setPen(QColor(m_state == kStateNormal ? QString::fromLatin1(look::kPixmapTextNormal)
                                                  : QString::fromLatin1(look::kWhite)));
    painter.setFont(look::font(14));
    // The text starts 8 px after the 16 px icon, so an item 111 px wide leaves 87 px for it.
    painter.drawText(QRect(24, 0, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

CRadioWidget::CRadioWidget(QWidget *parent)
    : QWidget(parent)
    , m_linkSheet(QStringLiteral("QLabel{font-family: \"%1\"; font-size: 14px; font-weight: 400; "
                                 "text-decoration: underline; color: #FF5500;}")
                      .arg(QString::fromLatin1(look::kFontFamily)))
{
    // The width is the right edge of the link in the non-English layout, 259 + 200.
    setFixedSize(459, 20);
    const bool english = kelto::i18n::isEnglish();

    const QPixmap normal(kOptionNormal);
    const QPixmap hover(kOptionHover);
    const QPixmap selected(kOptionSelected);

    m_steamOption = new CRadioItem(QSize(111, 20), this);
    m_steamOption->move(0, 0);
    m_steamOption->setText(look::text(KeltoLumra_RadioWidget_Check_LaunchSteam));

    m_customOption = new CRadioItem(english ? QSize(130, 20) : QSize(122, 20), this);
    m_customOption->move(english ? 100 : 131, 0);
    m_customOption->setText(look::text(KeltoLumra_RadioWidget_Check_CustomPathLaunch));

    for (CRadioItem *option : {m_steamOption, m_customOption}) {
        option->setPixmaps(normal, hover, selected);
        // With this attribute Qt sends HoverEnter and HoverLeave besides Enter and Leave. The
        // filter handles both pairs alike, and setting the same state twice does no harm.
        option->setAttribute(Qt::WA_Hover);
        option->installEventFilter(this);
    }

    m_linkLabel = new QLabel(this);
    // Plain text keeps a path that contains markup characters from being read as rich text.
    m_linkLabel->setTextFormat(Qt::PlainText);
    m_linkLabel->setGeometry(english ? 220 : 259, 0, 200, 20);
    // The sheet has to be set before refreshLink, which measures paths with the label's font.
    m_linkLabel->setStyleSheet(m_linkSheet);
    m_linkLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_linkLabel->setCursor(Qt::PointingHandCursor);
    m_linkLabel->installEventFilter(this);
    m_linkLabel->hide();
    refreshLink();

    // Steam starts out selected, which matches the link label hidden above.
    m_steamOption->setState(kStateSelected);
    m_customOption->setState(kStateNormal);

    m_fileChooser = kelto::widgets::chooseProgramFile;
}

void CRadioWidget::setGameName(const QString &name)
{
    m_gameName = name;
}

QString CRadioWidget::getGameName() const
{
    return m_gameName;
}

void CRadioWidget::setSteamGamePath(const QString &path)
{
    m_steamGamePath = path.trimmed();
}

void CRadioWidget::setCustomGamePath(const QString &path)
{
    // A path of nothing but spaces becomes empty here, so the link goes back to its prompt. No
    // signal is emitted, so an owner that sets a path gets no echo of its own call.
    m_customGamePath = path.trimmed();
    refreshLink();
}

QString CRadioWidget::getLaunchPath() const
{
    // The result is empty when the selected option has no path yet, for example when the custom
    // option was pressed but no file was picked.
    return m_customOption->state() == kStateSelected ? m_customGamePath : m_steamGamePath;
}

void CRadioWidget::setFileChooserForTesting(FileChooser chooser)
{
    // The chooser must be callable, since chooseExecutable calls it without a check and an empty
    // std::function throws.
    m_fileChooser = std::move(chooser);
}

void CRadioWidget::select(CRadioItem *option)
{
    // The option passed in must be one of the two items: anything other than the Steam item is
    // taken as the custom one, and its partner is reset to normal.
    CRadioItem *other = option == m_steamOption ? m_customOption : m_steamOption;
    option->setState(kStateSelected);
    other->setState(kStateNormal);
    m_linkLabel->setVisible(option == m_customOption);
}

void CRadioWidget::refreshLink()
{
    if (m_customGamePath.isEmpty()) {
        m_linkLabel->setText(look::text(KeltoLumra_RadioWidget_Btn_SelectPath));
        m_linkLabel->setToolTip(QString());
        return;
    }
    // A style sheet font takes effect when the widget is polished. Without this call a path set
    // before the first show could be measured in the default font and cut at the wrong place.
    m_linkLabel->ensurePolished();
    // Only the shown text is shortened to the label's 200 px; the tooltip and m_customGamePath
    // keep the full path.
    m_linkLabel->setText(kelto::widgets::elideText(m_linkLabel->font(), m_linkLabel->width(), m_customGamePath));
    m_linkLabel->setToolTip(m_customGamePath);
}

void CRadioWidget::chooseExecutable()
{
    const QString chosen = m_fileChooser(this, look::text(KeltoLumra_RadioWidget_Hint_SelectExe), QDir::homePath(),
                                         look::text(KeltoLumra_RadioWidget_Filter_ExeFilter))
                               .trimmed();
    // An empty result leaves the former path in place and emits nothing. Picking the same file
    // again does emit, because the old and new paths aren't compared.
    if (chosen.isEmpty())
        return;
    setCustomGamePath(chosen);
    emit signalUpdateCustomGamePath(m_gameName, m_customGamePath, m_steamGamePath);
}

bool CRadioWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The cast gives null for the link label, which then falls through to the branch after the
    // switch.
    auto *option = qobject_cast<CRadioItem *>(watched);
    if (option && (option == m_steamOption || option == m_customOption)) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            // A selected item keeps its look under the pointer. The matching test on leave is what
            // stops the pointer from clearing the selection as it moves away.
            if (option->state() != kStateSelected)
                option->setState(kStateHover);
            option->setCursor(Qt::ArrowCursor);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            if (option->state() != kStateSelected)
                option->setState(kStateNormal);
            break;
        // Any mouse button selects. Returning true consumes the press, so the item itself never
        // sees it.
        case QEvent::MouseButtonPress:
            select(option);
            return true;
        default:
            break;
        }
    } else if (watched == m_linkLabel && event->type() == QEvent::MouseButtonPress) {
        chooseExecutable();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
