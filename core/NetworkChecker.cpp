/*
 * Runs periodic reachability sweeps as a chain of callbacks. The timer calls checkNetwork, which
 * starts probe at index 0; onSingleCheckFinished then starts the next probe or ends the sweep. The
 * checking flag spans the whole chain, so every end of a sweep has to clear it.
 */
#include "core/NetworkChecker.h"

#include <kelto/BuildSettings.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kProbeTransferTimeoutMs = 3000;

QStringList &defaultProbeUrlsOverride()
{
    // Built on first use and returned by reference, so the setter and defaultProbeUrls work on the
    // same list.
    static QStringList urls;
    return urls;
}

QStringList defaultProbeUrls()
{
    if (!defaultProbeUrlsOverride().isEmpty())
        return defaultProbeUrlsOverride();
    return QString::fromUtf8(kelto::build::kNetworkProbeUrls).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

void NetworkChecker::setDefaultProbeUrlsForTesting(const QStringList &urls)
{
    defaultProbeUrlsOverride() = urls;
}

NetworkChecker::NetworkChecker(QObject *parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , timer(new QTimer(this))
    , probeUrls(defaultProbeUrls())
{
    // Makes a stalled probe finish with an error. Without it the sweep could hang with checking
    // set, and later ticks would be dropped.
    network->setTransferTimeout(kProbeTransferTimeoutMs);
    connect(timer, &QTimer::timeout, this, &NetworkChecker::checkNetwork);
}

// Probes still running die with the manager, a child; QObject has already
// cut their connections to the checker by then.
NetworkChecker::~NetworkChecker() = default;

void NetworkChecker::start(int intervalMs)
{
    timer->start(intervalMs);
}

void NetworkChecker::checkNetwork()
{
    if (checking)
        return; // a tick during a sweep is dropped
    checking = true;
    // An empty list has no index 0 to probe; the online state and the count stay as they are.
    if (probeUrls.isEmpty()) {
        checking = false;
        return;
    }
    probe(probeUrls, 0);
}

void NetworkChecker::probe(const QStringList &urls, int index)
{
    QNetworkReply *reply = network->get(QNetworkRequest(QUrl(urls.at(index), QUrl::TolerantMode)));
    // The lambda copies the list, so replacing probeUrls during a sweep takes effect only with the
    // next one.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, urls, index] { onSingleCheckFinished(reply, urls, index); });
}

void NetworkChecker::onSingleCheckFinished(QNetworkReply *reply, QStringList urls, int index)
{
    if (!reply)
        return;
    const bool failed = reply->error() != QNetworkReply::NoError;
    reply->deleteLater();
    if (!failed) {
        checking = false;
        failCount = 0;
        if (!online) {
            online = true;
            emit signalNetworkChanged(true);
        }
        return;
    }
    if (index + 1 < urls.size()) {
        probe(urls, index + 1);
        return;
    }
    checking = false;
    // With a threshold of 3, failed sweeps one and two only count and the third signals offline; a
    // fourth stays silent because online is already false.
    ++failCount;
    if (failCount >= failThreshold && online) {
        online = false;
        emit signalNetworkChanged(false);
    }
}
