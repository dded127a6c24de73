#pragma once

#include <QObject>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Tells whether the machine can reach the internet. Each period it probes a
// short list of addresses one after the other; the first answer ends the
// sweep as a success. Starts online without saying so, reports offline after
// three sweeps in a row in which every probe failed, and online again at the
// next success. Only changes are signalled. GUI thread only.
class NetworkChecker : public QObject
{
    Q_OBJECT
public:
    explicit NetworkChecker(QObject *parent = nullptr);
    ~NetworkChecker() override;

    void start(int intervalMs); // the first sweep runs one period later

    bool isChecking() const { return checking; }
    // Test seam: probe these addresses instead of the build's.
    void setProbeUrlsForTesting(const QStringList &urls) { probeUrls = urls; }
    // Test seam: the addresses every checker made afterwards probes (empty:
    // the build's), for a program or window built as a whole.
    static void setDefaultProbeUrlsForTesting(const QStringList &urls);

signals:
    void signalNetworkChanged(bool online);

public slots:
    void checkNetwork();
    void onSingleCheckFinished(QNetworkReply *reply, QStringList urls, int index);

private:
    void probe(const QStringList &urls, int index);

    QNetworkAccessManager *network;
    QTimer *timer;
    bool online = true;
    bool checking = false;
    int failCount = 0;
    int failThreshold = 3;
    QStringList probeUrls;
};
