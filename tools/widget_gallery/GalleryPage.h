#pragma once

// Pages of the widget gallery. A page is one source file that builds a widget
// showing some common widgets in their states and registers it:
//
//     static QWidget *buildButtons(QWidget *parent) { ... }
//     KELTO_GALLERY_PAGE("Buttons", 10, buildButtons)
//
// Pages are shown in ascending order, one below the other.

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;

#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;

namespace kelto::gallery {

using PageBuilder = std::function<QWidget *(QWidget *parent)>;

struct Page
{
    QString title;
    int order = 0;
    PageBuilder build;
};

// Every registered page, sorted by order, then title.
QList<Page> pages();

struct PageRegistrar
{
    PageRegistrar(const char *title, int order, PageBuilder build);
};

// Sample texts for translation keys that the pages show: the gallery writes
// them into a translation pack of its own temporary application directory, so
// widgets show words instead of keys (run with --keys to see the keys).
struct TextRegistrar
{
    TextRegistrar(std::initializer_list<std::pair<const char *, const char *>> texts);
};
QMap<QString, QString> sampleTexts();

// A full-window popup (taken over, deleted) over a stand-in main window with
// an optional backdrop text and the program's style sheets, as a reduced
// picture for a page.
QLabel *snapshot(QWidget *popup, const QString &backdrop = QString());

// A page surface that places widgets by absolute geometry, left to right in
// rows, each with a caption under it; section() starts a new titled row.
class PageCanvas : public QWidget
{
public:
    explicit PageCanvas(QWidget *parent);
    void section(const QString &title);
    // Places w (already sized) with its caption; returns w.
    QWidget *add(QWidget *w, const QString &caption);

private:
    void newRow();
    int m_x = 0;
    int m_y = 0;
    int m_rowHeight = 0;
    static constexpr int kWidth = 1240;
    static constexpr int kGap = 24;
    static constexpr int kCaption = 18;
};

} // namespace kelto::gallery

#define KELTO_GALLERY_CONCAT2(a, b) a##b
#define KELTO_GALLERY_CONCAT(a, b) KELTO_GALLERY_CONCAT2(a, b)
#define KELTO_GALLERY_PAGE(title, order, builder)                                                   \
    static const ::kelto::gallery::PageRegistrar KELTO_GALLERY_CONCAT(galleryPage_, __LINE__)(title, \
                                                                                             order,  \
                                                                                             builder);
#define KELTO_GALLERY_TEXTS(...)                                                                    \
    static const ::kelto::gallery::TextRegistrar KELTO_GALLERY_CONCAT(galleryTexts_, __LINE__)({__VA_ARGS__});
