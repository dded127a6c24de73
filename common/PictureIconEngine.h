#pragma once

#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kelto::widgets {

// The icon engine of every QIcon made from a ".png" file in this program, the
// icons of style sheets' "image: url(...)" above all. Qt's own engine decodes
// the file (and its "@2x" double) when the icon is made, which happens again
// for every widget that sets such a sheet, whether it is ever shown or not.
// This one reads only the picture's size then, and draws through the picture
// cache at the first paint: each picture is decoded once per pixel size, at
// the file fitting the screen's pixel ratio.
class PictureIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;

private:
    struct Entry
    {
        QString file;   // empty for an added pixmap
        QPixmap pixmap; // an added pixmap
        QSize size;     // shown size: the file's or the pixmap's own
        QIcon::Mode mode = QIcon::Normal;
        QIcon::State state = QIcon::Off;
    };

    // The entry for mode and state, falling back as Qt's engine does: the
    // same mode in the other state, then Normal. Null when there is none.
    const Entry *entryFor(QIcon::Mode mode, QIcon::State state) const;
    // The entry's picture at exactly pixels for dpr; Disabled and Selected
    // modes without an entry of their own are derived by the style.
    QPixmap render(const Entry &entry, const QSize &pixels, qreal dpr, QIcon::Mode mode) const;

    QList<Entry> m_entries;
};

} // namespace kelto::widgets
