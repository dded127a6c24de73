/*
 * Lays a line edit over a 625 x 44 background image and hands out the typed text. The background
 * label is created first, so the edit stacks above it and gets the clicks.
 */
#include "CommonWidget/CContactInputWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QLineEdit>

namespace {
const QString kBackgroundImage =
    QStringLiteral("://resource/image/CommonWidget/TextInputWidget/contactInputWidget_background_default_4x.png");
}

CContactInputWidget::CContactInputWidget(QWidget *parent)
    : QWidget(parent)
    , m_lineEdit(nullptr)
{
    setFixedSize(625, 44);
    auto *background = new QLabel(this);
    background->setGeometry(0, 0, 625, 44);
    background->setStyleSheet(kelto::widgets::look::labelImageSheet(kBackgroundImage));

    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit_CContactInputWidget"));
    m_lineEdit->setGeometry(12, 12, 600, 21);
    m_lineEdit->setPlaceholderText(kelto::widgets::look::text(KeltoLumra_ContactInput_Hint_InputTip));
}

QString CContactInputWidget::getText() const
{
    return m_lineEdit->text();
}

void CContactInputWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style-sheet background by itself, so it is painted here.
    kelto::widgets::look::paintStyleSheet(this);
}
