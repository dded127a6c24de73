// The main program as the tests run it: its own main, unchanged, behind one
// that first points every service address the program uses at the stand-in
// server named by KELTO_TEST_SERVICE_URL. It refuses to start without a
// loopback address there, so a test can never reach the maker's real hosts.
#include "core/ClientInfo.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/NetworkChecker.h"
#include "core/TrackManager.h"

#include <kelto/BuildSettings.h>

#include <QHash>
#include <QString>

#include <cstdio>

int keltoLumraMain(int argc, char *argv[]); // app/main.cpp, renamed for this build

int main(int argc, char *argv[])
{
    const QString base = qEnvironmentVariable("KELTO_TEST_SERVICE_URL");
    if (!base.startsWith(QStringLiteral("http://127.0.0.1:"))) {
        std::fputs("KELTO_TEST_SERVICE_URL must name the stand-in server on 127.0.0.1\n", stderr);
        return 2;
    }
    // The program starts with the production environment, whose two bases
    // these are (the other environments' hosts are loopback already).
    HttpApiHelper::setBaseUrlRedirectsForTesting(
        {{QStringLiteral("http://%1:8089").arg(QLatin1String(kelto::build::kProdIotHost)), base},
         {QStringLiteral("http://%1:8622").arg(QLatin1String(kelto::build::kProdIotHost)), base},
         {QStringLiteral("https://%1").arg(QLatin1String(kelto::build::kProdApiHost)), base}});
    GlobalI18n::setTranslationBaseUrlForTesting(base);
    TrackManager::setUploadUrlsForTesting(base + QStringLiteral("/track"), base + QStringLiteral("/track"));
    ClientInfo::setPublicIpUrlForTesting(base + QStringLiteral("/ip"));
    NetworkChecker::setDefaultProbeUrlsForTesting({base + QStringLiteral("/probe")});
    return keltoLumraMain(argc, argv);
}
