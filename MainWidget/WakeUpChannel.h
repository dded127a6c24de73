#pragma once

#include <QByteArray>
#include <QString>

// The local socket through which a second start wakes the running main
// window. It lives in the user's runtime folder (owner-only), so one user's
// start never reaches another user's program.
namespace kelto::mainwidget {

inline constexpr char kSingleInstanceServerName[] = "KELTOLUMRASingleInstanceServer";
inline const QByteArray kWakeUpMessage = QByteArrayLiteral("ACTIVATE");

// Full path of the server socket.
QString singleInstanceServerPath();

} // namespace kelto::mainwidget
