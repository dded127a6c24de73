// Content columns (news, recommended games) and the tutorial catalogue.
#include "core/HttpApiHelper.h"

#include "core/Language.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Requests column and tutorial lists as JSON and downloads the pictures they name in sequential
// batches. A batch keeps its list and position in the arguments and captured copies, not in the
// client, so batches can overlap without sharing state. The product batch handles one index, emits
// its result and then calls itself with the next one. The path below serves both news and
// recommended games; the code in the query selects the column.
const QString kColumnPath = QStringLiteral("/mobile/v1/columnContent/getEffectiveContentByCode");

} // namespace

void HttpApiHelper::getNewsInfo(QString lang)
{
    // Stays empty unless the language matches one of the two codes below, and that emptiness is
    // what later selects the empty address.
    QString query;
    if (lang == kelto::i18n::apiCode(kelto::i18n::Chinese))
        query = QStringLiteral("pageNum=1&pageSize=10&code=KELTOLUMRA_News_CN");
    else if (lang == kelto::i18n::apiCode(kelto::i18n::English))
        query = QStringLiteral("pageNum=1&pageSize=10&code=KELTOLUMRA_News_EN");
    // Any other language has no column: the empty address fails like any bad one.
    const QUrl url = query.isEmpty() ? QUrl() : buildUrl(resolvedBase(apiBaseUrl()), kColumnPath, query, {});
    // An unsupported language takes this path too, so the caller still gets its signal, with an
    // empty object.
    sendParsed(newRequest(url, Headers::Anonymous, false),
               [this](QJsonObject reply) { emit signalGetNewsInfoReply(reply); });
}

void HttpApiHelper::getNewsImageBatch(QStringList urls)
{
    getNewsImageBatchAt(urls, 0);
}

void HttpApiHelper::getNewsImageBatchAt(QStringList urls, int index)
{
    // The signal passed here is what separates this batch from the other picture batches, which
    // share the same code. Starting above 0 continues a list part way through.
    imageBatch(urls, index, &HttpApiHelper::signalGetNewsImageBatchReply);
}

void HttpApiHelper::getRecommendedGameInfo()
{
    // Unlike the news, this column has one fixed code and takes no language.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), kColumnPath,
                              QStringLiteral("pageNum=1&pageSize=10&code=keltolumra2"), {});
    sendToSlot(newRequest(url, Headers::Anonymous, false), false, QByteArray(),
               &HttpApiHelper::slotOnGetRecommendedGameInfo);
}

void HttpApiHelper::getRecommendedGameImageBatch(QStringList urls)
{
    getRecommendedGameImageBatchAt(urls, 0);
}

void HttpApiHelper::getRecommendedGameImageBatchAt(QStringList urls, int index)
{
    imageBatch(urls, index, &HttpApiHelper::signalGetRecommendedGameImageBatchReply);
}

void HttpApiHelper::getTutorialAllDeviceInfo()
{
    // One page of up to 100 products is requested, and no later page is asked for.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/supportProduct/getSupportProductList"),
                              QStringLiteral("pageNum=1&pageSize=100"), {});
    sendParsed(newRequest(url, Headers::Anonymous, false),
               [this](QJsonObject reply) { emit signalGetTutorialAllDeviceInfoReply(reply); });
}

void HttpApiHelper::getTutorialDeviceImageBatch(QStringList urls)
{
    getTutorialDeviceImageBatchAt(urls, 0);
}

void HttpApiHelper::getTutorialDeviceImageBatchAt(QStringList urls, int index)
{
    imageBatch(urls, index, &HttpApiHelper::signalGetTutorialDeviceImageBatchReply);
}

QVector<kelto::var::TutorialDetail> HttpApiHelper::parseTutorialDetails(const QJsonObject &reply)
{
    QVector<kelto::var::TutorialDetail> details;
    // A missing key or a value of the wrong type turns into an empty object or array at each step,
    // so an unexpected reply gives an empty result, not an error.
    const QJsonArray entries = reply.value(QLatin1String("content")).toObject()
                                   .value(QLatin1String("csupportDetails")).toArray();
    for (const QJsonValue &value : entries) {
        // An entry that is no object becomes an empty one, has no picture address and is therefore
        // left out below.
        const QJsonObject entry = value.toObject();
        kelto::var::TutorialDetail detail;
        detail.title = entry.value(QLatin1String("title")).toString();
        detail.titles = entry.value(QLatin1String("titles")).toString();
        detail.url = entry.value(QLatin1String("url")).toString();
        detail.imgUrl = entry.value(QLatin1String("imgUrl")).toString();
        // Leaving entries out shifts positions: of three entries whose second has no imgUrl, the
        // result holds two, and the third entry sits at index 1.
        if (!detail.imgUrl.isEmpty())
            details.append(detail);
    }
    return details;
}

void HttpApiHelper::getTutorialDetailInfoBatch(QStringList productIds)
{
    getTutorialDetailInfoBatchAt(productIds, 0);
}

void HttpApiHelper::getTutorialDetailInfoBatchAt(QStringList productIds, int index)
{
    // An empty list is reported as a failed batch, so it must be tested before the end check,
    // which would otherwise report index 0 of 0 as success.
    if (productIds.isEmpty() || index < 0) {
        emit signalGetTutorialDetailInfoBatchReply(true, false, index, QString(), {});
        return;
    }
    // Reached after the last product. With three ids, indexes 0, 1 and 2 each emit (false, true,
    // index), then index 3 emits (true, true, 3).
    if (index >= productIds.size()) {
        emit signalGetTutorialDetailInfoBatchReply(true, true, index, QString(), {});
        return;
    }
    // During shutdown the batch just stops, with no closing signal.
    if (m_closing)
        return;
    const QString productId = productIds.at(index);
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()),
                              QStringLiteral("/mobile/v1/supportDetail/getAppSupportDetailByProductId2"),
                              QStringLiteral("pageNum=1&pageSize=100"), {{QStringLiteral("productId"), productId}});
    QNetworkAccessManager *manager = newManager();
    // Deletion waits for the event loop, so the reply, a child of the manager, is still valid
    // while its own handler runs.
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkReply *reply = manager->get(newRequest(url, Headers::Anonymous, false));
    connect(reply, &QNetworkReply::finished, this, [this, reply, productIds, index, productId] {
        QJsonObject object;
        // The first failure ends the whole batch at this index; later products are not tried. The
        // parser also schedules the reply's deletion, so the handler must not do it.
        if (!parseJsonReply(reply, object)) {
            emit signalGetTutorialDetailInfoBatchReply(true, false, index, QString(), {});
            return;
        }
        // A product without usable entries still counts as a success and delivers an empty list.
        emit signalGetTutorialDetailInfoBatchReply(false, true, index, productId, parseTutorialDetails(object));
        // Runs after the emission, so listeners get results in list order and one request is in
        // flight per batch. The calls don't pile up on the stack, since the next step waits for
        // its own reply.
        getTutorialDetailInfoBatchAt(productIds, index + 1);
    });
}

void HttpApiHelper::getTutorialDetailImageBatch(QVector<TutorialImageItem> items)
{
    getTutorialDetailImageBatchAt(items, 0);
}

void HttpApiHelper::getTutorialDetailImageBatchAt(QVector<TutorialImageItem> items, int index)
{
    // Rebuilt at each step in the order of items, so one index fits both lists.
    QStringList urls;
    for (const TutorialImageItem &item : items)
        urls << item.imgUrl;
    // The lambdas hold their own copy of items because they run after this call has returned. The
    // product is looked up only for a delivered picture, which also keeps at() away from an index
    // at the end of the list.
    imageBatchStep(
        urls, index,
        [this, items](bool finished, bool success, int i, const QByteArray &bytes) {
            // Only a picture's own emission names its product.
            const QString productId = (!finished && success) ? items.at(i).productId : QString();
            emit signalGetTutorialDetailImageBatchReply(finished, success, i, bytes, productId);
        },
        [this, items](int nextIndex) { getTutorialDetailImageBatchAt(items, nextIndex); });
}
