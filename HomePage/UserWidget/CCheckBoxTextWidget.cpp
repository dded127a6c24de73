/*
 * Builds a consent line from one Look description and turns raw mouse and hover events on its
 * labels into a tick state and link signals. The base constructor lays out box and texts and makes
 * itself the event filter of the box and the link labels. From then on eventFilter handles the
 * interaction, and setBoxState changes the state and its picture together. The two concrete
 * classes only supply sizes, texts and which link comes first.
 */
#include "HomePage/UserWidget/CCheckBoxTextWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QString kBoxFolder = QStringLiteral(":/resource/image/CommonWidget/ButtonWidget/");

QString boxSheet(const char *name)
{
    return QStringLiteral("QLabel{image: url(") + kBoxFolder + QLatin1String(name) + QStringLiteral(");}");
}

void applyLinkStyle(QLabel *label, int pixelSize)
{
    label->setCursor(Qt::PointingHandCursor);
    label->setStyleSheet(kelto::widgets::look::labelTextSheet(pixelSize, QStringLiteral("#FF5500"))
                         + QStringLiteral("QLabel{text-decoration: underline;}"));
}

// The cast is unchecked, so callers must test for a mouse event type before they call this.
bool isLeft(QEvent *event)
{
    return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

// The sheets stand in the order of BoxState because setBoxState uses the state as their index: 2
// (ticked) picks checkbox_clicked_4x.png.
CheckBoxTextBase::CheckBoxTextBase(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_firstLinkKind(look.firstLink)
    , m_boxSheets({boxSheet("checkbox_default_4x.png"), boxSheet("checkbox_hover_4x.png"),
                   boxSheet("checkbox_clicked_4x.png")})
{
    setFixedSize(look.size);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(look.spacing);

    m_box = new QLabel(this);
    m_box->setFixedSize(look.boxSize);
    // Without this attribute Qt sends the label no HoverEnter or HoverLeave, and the hovered
    // picture would not appear.
    m_box->setAttribute(Qt::WA_Hover);
    m_box->installEventFilter(this);
    m_box->setStyleSheet(m_boxSheets.at(BoxNormal));
    outer->addWidget(m_box);

    auto *texts = new QWidget(this);
    auto *row = new QHBoxLayout(texts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < look.texts.size(); ++i) {
        auto *label = new QLabel(look.texts.at(i), texts);
        label->setFont(kelto::widgets::look::font(look.pixelSize));
        // Odd positions are links: of four texts, 1 and 3 get the link style and the filter, 0 and
        // 2 stay plain.
        if (i % 2 == 1) {
            applyLinkStyle(label, look.pixelSize);
            label->installEventFilter(this);
        } else {
            label->setStyleSheet(look.plainSheet);
        }
        row->addWidget(label);
        m_labels.append(label);
    }
    row->addStretch();
    outer->addWidget(texts);
    // value() gives null for a position past the end, so a shorter text list leaves the link unset
    // and eventFilter matches nothing to it.
    m_firstLink = m_labels.value(1);
    m_secondLink = m_labels.value(3);
}

void CheckBoxTextBase::setBoxState(int state)
{
    m_state = state;
    m_box->setStyleSheet(m_boxSheets.at(state));
}

bool CheckBoxTextBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (isLeft(event))
                setBoxState(m_state == BoxTicked ? BoxNormal : BoxTicked);
            break;
        case QEvent::HoverEnter:
            // Hovering must leave a ticked box alone, or moving the pointer across it would
            // withdraw the consent.
            if (m_state != BoxTicked)
                setBoxState(BoxHovered);
            break;
        case QEvent::HoverLeave:
            if (m_state != BoxTicked)
                setBoxState(BoxNormal);
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && isLeft(event)
        && (watched == m_firstLink || watched == m_secondLink)) {
        const int first = m_firstLinkKind;
        // The kinds are 0 and 1, so 1 - first is the other one: in the English form first is 1 and
        // the second label emits 0.
        emit signalClicked(watched == m_firstLink ? first : 1 - first);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CCheckBoxTextWidget::CCheckBoxTextWidget(QWidget *parent)
    : CheckBoxTextBase(
          {QSize(297, 21), 4, QSize(21, 21), 14, QStringLiteral("color:#FFFFFF;"),
           {kelto::widgets::look::text(KeltoLumra_CheckBoxText_Check_AgreeRead),
            kelto::widgets::look::text(KeltoLumra_CheckBoxText_Link_ServiceAgree),
            kelto::widgets::look::text(KeltoLumra_CheckBoxText_Label_AndWord),
            kelto::widgets::look::text(KeltoLumra_CheckBoxText_Link_PrivacyPolicy)},
           ServiceAgreementLink},
          parent)
{
}

CCheckBoxTextWidgetEN::CCheckBoxTextWidgetEN(QWidget *parent)
    : CheckBoxTextBase({QSize(310, 17), 8, QSize(16, 16), 12, QStringLiteral("color:rgba(255, 255, 255, 0.6);"),
                        {QStringLiteral("I agree to the "), QStringLiteral("Privacy Policy "),
                         QStringLiteral("and "), QStringLiteral("Service Agreement")},
                        PrivacyPolicyLink},
                       parent)
{
}
