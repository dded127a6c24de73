/*
 * Keeps the category data of the supported-device list and builds one heading from it. The
 * constructor takes icon and text key from category() and centres the two as a pair, while
 * modelNames is static and needs no widget. Both lookups use the same index, so their order must
 * stay in step.
 */
#include "DevicePage/CSupportOptionItem.h"

#include "DevicePage/DevicePageText.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"

#include <QLabel>

using namespace kelto::devicepage;

namespace {

struct Category
{
    const char *icon;
    // The address of the key, not a copy: the string is read when a heading is built.
    const QString *textKey;
};

const Category &category(int index)
{
    static const Category table[] = {
        {"://resource/image/DevicePage/icon_base_4x.png", &KeltoLumra_CSupportOptionItem_Base_Text},
        {"://resource/image/DevicePage/icon_wheel_4x.png", &KeltoLumra_CSupportOptionItem_Wheel_Text},
        {"://resource/image/DevicePage/icon_pedal_4x.png", &KeltoLumra_CSupportOptionItem_Pedal_Text},
        {"://resource/image/DevicePage/icon_handbrake_4x.png", &KeltoLumra_CSupportOptionItem_Handbrake_Text},
        {"://resource/image/DevicePage/icon_gearbox_4x.png", &KeltoLumra_CSupportOptionItem_Gearbox_Text},
        {"://resource/image/DevicePage/icon_centerbox_4x.png", &KeltoLumra_CSupportOptionItem_Centerbox_Text},
    };
    // An index out of range is clamped, so -1 gives the base and 9 the centerbox, whereas
    // modelNames returns an empty list for both.
    return table[qBound(0, index, CSupportOptionItem::kCategoryCount - 1)];
}

} // namespace

QStringList CSupportOptionItem::modelNames(int index)
{
    switch (index) {
    case 0: return {"KL-B8", "KL-B12 Pro"};
    case 1: return {"KL-R1", "KL-F1 Sport", "KL-GT Round"};
    case 2: return {"KL-P2", "KL-P3 Pro"};
    case 3: return {"KL-H1"};
    case 4: return {"KL-S7", "KL-Seq"};
    case 5: return {"KL-Hub"};
    default: return {};
    }
}

CSupportOptionItem::CSupportOptionItem(int index, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(154, 61);
    const Category &c = category(index);
    iconLabel = new QLabel(this);
    iconLabel->setFixedSize(24, 24);
    iconLabel->setStyleSheet(QStringLiteral("QLabel{image: url(%1);}").arg(QLatin1String(c.icon)));
    textLabel = new QLabel(this);
    textLabel->setFixedHeight(24);
    // The font must be set before adjustSize, which measures the text with it.
    textLabel->setStyleSheet(labelSheet(kelto::i18n::isEnglish() ? 16 : 18, 400, "#FFFFFF"));
    textLabel->setText(translated(*c.textKey));
    textLabel->adjustSize();
    textLabel->setFixedHeight(24);
    // Centres icon, 8 px gap and text in the 154 px width; 146 is 154 less the gap. A 60 px text
    // gives x = 31, puts the text at 63 and leaves 31 px on the right.
    const int x = (146 - iconLabel->width() - textLabel->width()) / 2;
    iconLabel->move(x, 18);
    textLabel->move(x + iconLabel->width() + 8, 18);
}
