// Compiled as a static plug-in of this library and registered when the library
// loads, so QIcon picks the engine for ".png" files without a plug-in folder.
#define QT_STATICPLUGIN

#include "common/PictureIconEngine.h"

#include "common/PictureCache.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEnginePlugin>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtPlugin>

#include <utility>

namespace kelto::widgets {

namespace {

// "name@2x.png" and the like: Qt adds these beside the file itself; the
// picture cache finds them on its own.
bool isRatioVariant(const QString &file)
{
    const QString base = QFileInfo(file).completeBaseName();
    const int at = base.lastIndexOf(QLatin1Char('@'));
    return at > 0 && base.endsWith(QLatin1Char('x')) && base.size() - at == 3 && base.at(at + 1).isDigit();
}

} // namespace

void PictureIconEngine::addFile(const QString &fileName, const QSize &, QIcon::Mode mode, QIcon::State state)
{
    if (fileName.isEmpty() || isRatioVariant(fileName))
        return;
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.file == fileName && entry.mode == mode && entry.state == state)
            return;
    }
    // Only the header is read here; a file that is not a picture adds nothing
    // and draws nothing, as with Qt's engine (the icon is not null, as there).
    const QSize size = QImageReader(fileName).size();
    if (!size.isValid())
        return;
    m_entries.append(Entry{fileName, QPixmap(), size, mode, state});
}

void PictureIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    if (pixmap.isNull())
        return;
    m_entries.append(Entry{QString(), pixmap, pixmap.size() / pixmap.devicePixelRatio(), mode, state});
}

const PictureIconEngine::Entry *PictureIconEngine::entryFor(QIcon::Mode mode, QIcon::State state) const
{
    const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
    for (const auto &[wantMode, wantState] :
         {std::pair{mode, state}, std::pair{mode, other}, std::pair{QIcon::Normal, state},
          std::pair{QIcon::Normal, other}}) {
        for (const Entry &entry : m_entries) {
            if (entry.mode == wantMode && entry.state == wantState)
                return &entry;
        }
    }
    return m_entries.isEmpty() ? nullptr : &m_entries.first();
}

QPixmap PictureIconEngine::render(const Entry &entry, const QSize &pixels, qreal dpr, QIcon::Mode mode) const
{
    QPixmap pixmap;
    if (!entry.file.isEmpty()) {
        pixmap = cachedPicture(entry.file, pixels, dpr);
    } else {
        pixmap = entry.pixmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(dpr);
    }
    if (pixmap.isNull() || entry.mode == mode || (mode != QIcon::Disabled && mode != QIcon::Selected))
        return pixmap;
    QStyleOption option;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        option.palette = QApplication::palette();
    if (QStyle *style = QApplication::style()) {
        const QPixmap generated = style->generatedIconPixmap(mode, pixmap, &option);
        if (!generated.isNull())
            return generated;
    }
    return pixmap;
}

void PictureIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const Entry *entry = entryFor(mode, state);
    if (!entry || rect.isEmpty())
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = render(*entry, rect.size() * dpr, dpr, mode);
    if (!pixmap.isNull())
        painter->drawPixmap(rect, pixmap);
}

QPixmap PictureIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const Entry *entry = entryFor(mode, state);
    if (!entry)
        return QPixmap();
    // A request above the shown size is for a screen of a higher pixel ratio:
    // served up to the size of the largest file there is ("@2x" at most).
    QSize largest = entry->size;
    if (!entry->file.isEmpty() && pictureFileForDpr(entry->file, 2.0) != entry->file)
        largest *= 2;
    QSize pixels = largest;
    if (pixels.width() > size.width() || pixels.height() > size.height())
        pixels.scale(size, Qt::KeepAspectRatio);
    if (pixels.isEmpty())
        return QPixmap();
    const qreal ratio = qMax(1.0, qreal(pixels.width()) / qMax(1, entry->size.width()));
    QPixmap picture = render(*entry, pixels, ratio, mode);
    picture.setDevicePixelRatio(1.0); // the caller sets the ratio it draws at
    return picture;
}

QSize PictureIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const Entry *entry = entryFor(mode, state);
    if (!entry)
        return QSize();
    QSize actual = entry->size;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> PictureIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    QList<QSize> sizes;
    for (const Entry &entry : m_entries) {
        if (entry.mode == mode && entry.state == state)
            sizes << entry.size;
    }
    return sizes;
}

QString PictureIconEngine::key() const
{
    return QStringLiteral("KeltoPictureIconEngine");
}

QIconEngine *PictureIconEngine::clone() const
{
    return new PictureIconEngine(*this);
}

class PictureIconEnginePlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QIconEngineFactoryInterface" FILE "PictureIconEngine.json")
public:
    // QIcon adds the file itself right after.
    QIconEngine *create(const QString &) override { return new PictureIconEngine; }
};

} // namespace kelto::widgets

using kelto::widgets::PictureIconEnginePlugin;
Q_IMPORT_PLUGIN(PictureIconEnginePlugin)

#include "PictureIconEngine.moc"
