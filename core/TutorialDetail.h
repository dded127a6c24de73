#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

namespace kelto::var {

// One tutorial entry of a product, as the tutorial API lists it. The REST
// client fills the four texts; image is filled later by the tutorial page.
struct TutorialDetail
{
    QString title;
    QString titles;  // a second title text
    QString url;     // the page the tutorial opens
    QString imgUrl;  // never empty in a record built by the REST client
    QByteArray image;
};

} // namespace kelto::var

// One picture of the tutorial-image batch: which product it belongs to and
// where to fetch it.
struct TutorialImageItem
{
    QString productId;
    QString imgUrl;
};

Q_DECLARE_METATYPE(kelto::var::TutorialDetail)
Q_DECLARE_METATYPE(TutorialImageItem)
