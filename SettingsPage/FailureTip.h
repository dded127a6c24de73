#pragma once

#include <QString>

class QWidget;

namespace kelto::settingspage {

inline constexpr int kFailureTipMs = 4000;

// Tells the user, in the warning bubble over the middle of the window, that
// something the settings asked for did not happen; it goes by itself.
void showFailureTip(QWidget *anyWidgetOfWindow, const QString &textKey);

} // namespace kelto::settingspage
