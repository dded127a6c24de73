#include "DevicePage/DevicePageText.h"

#include "core/GlobalI18n.h"

#include <QLabel>

namespace kelto::devicepage {

QString translated(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}

int language()
{
    return GlobalI18n::instance()->language();
}

QString apiLanguageCode()
{
    return language() == 1 ? QStringLiteral("en-US") : QStringLiteral("zh-CN");
}

QString labelSheet(int pixelSize, int weight, const QString &colour)
{
    return QStringLiteral("QLabel{font-family: \"Source Han Sans CN\"; font-size: %1px; "
                          "font-weight: %2; color: %3; background: transparent; border: none;}")
        .arg(pixelSize)
        .arg(weight)
        .arg(colour);
}

void setPlainText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

} // namespace kelto::devicepage
