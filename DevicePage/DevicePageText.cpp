/*
 * Small helpers for the page's labels: key lookup, a style sheet in the common font, and
 * plain-text display.
 */
#include "DevicePage/DevicePageText.h"

#include "CommonWidget/WidgetLook.h"
#include "core/GlobalI18n.h"

#include <QLabel>

namespace kelto::devicepage {

QString translated(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}

QString labelSheet(int pixelSize, int weight, const QString &colour)
{
    return QStringLiteral("QLabel{font-family: \"%1\"; font-size: %2px; "
                          "font-weight: %3; color: %4; background: transparent; border: none;}")
        .arg(QString::fromLatin1(kelto::widgets::look::kFontFamily))
        .arg(pixelSize)
        .arg(weight)
        .arg(colour);
}

void setPlainText(QLabel *label, const QString &text)
{
    // Without this, QLabel's default format detection would render a text such as "<b>x</b>" as
    // bold markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

} // namespace kelto::devicepage
