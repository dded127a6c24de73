#pragma once

#include <QString>

class QNetworkReply;

namespace kelto::core {

// Aborts the reply once it has run for ms in all. A manager's transfer
// timeout ends only a transfer during which no data moves; this one also
// ends a reply that trickles on. The reply then finishes with
// OperationCanceledError, like any failed one. With a log prefix, the abort
// is logged as a warning under it (the address without its query).
void abortReplyAfter(QNetworkReply *reply, int ms, const QString &logPrefix = QString());

} // namespace kelto::core
