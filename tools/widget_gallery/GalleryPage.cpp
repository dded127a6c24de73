/*
 * Collects gallery pages and sample texts in registries that registrar objects fill, hands out
 * copies of both, and lays out widgets on a canvas. The canvas keeps a cursor: add() moves it
 * right and wraps through newRow(), section() starts below the current row, and both grow the
 * fixed height to fit. popupSnapshot() turns a live popup into a scaled picture in a label.
 */
#include "tools/widget_gallery/GalleryPage.h"

#include "CommonWidget/PopupOverlay.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace kelto::gallery {

namespace {
// Function-local, so registrations from other files' static initialisers
// never meet an unconstructed container.
QList<Page> &pageRegistry()
{
    static QList<Page> list;
    return list;
}

QMap<QString, QString> &textRegistry()
{
    static QMap<QString, QString> texts;
    return texts;
}
} // namespace

PageRegistrar::PageRegistrar(const char *title, int order, PageBuilder build)
{
    pageRegistry().append(Page{QString::fromUtf8(title), order, std::move(build)});
}

QList<Page> pages()
{
    QList<Page> sorted = pageRegistry();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Page &a, const Page &b) {
        // Ties on order fall back to the title, so the result doesn't hang on the order in which
        // static initialisers ran.
        return a.order != b.order ? a.order < b.order : a.title < b.title;
    });
    return sorted;
}

TextRegistrar::TextRegistrar(std::initializer_list<std::pair<const char *, const char *>> texts)
{
    // A key registered twice keeps the text inserted last.
    for (const auto &entry : texts)
        textRegistry().insert(QString::fromUtf8(entry.first), QString::fromUtf8(entry.second));
}

QMap<QString, QString> sampleTexts()
{
    return textRegistry();
}

PageCanvas::PageCanvas(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    setFixedHeight(kGap);
}

void PageCanvas::newRow()
{
    // An untouched row takes no space, so a section right after another adds no blank row.
    if (m_x == 0 && m_rowHeight == 0)
        return;
    // A first row 40 high puts the next at 40 + 18 + 24 = 82.
    m_y += m_rowHeight + kCaption + kGap;
    m_x = 0;
    m_rowHeight = 0;
}

void PageCanvas::section(const QString &title)
{
    newRow();
    auto *label = new QLabel(title, this);
    label->setStyleSheet(QStringLiteral("QLabel{color: #FF8009; font-size: 14px;}"));
    label->setGeometry(0, m_y, kWidth, 20);
    m_y += 28;
    setFixedHeight(m_y + kGap);
}

QWidget *PageCanvas::add(QWidget *w, const QString &caption)
{
    const QSize size = w->size();
    auto *label = new QLabel(caption, this);
    label->setStyleSheet(QStringLiteral("QLabel{color: rgba(255, 255, 255, 0.5); font-size: 11px;}"));
    const int captionWidth = std::max(size.width(), label->sizeHint().width());
    // At m_x 0 there is no wrap, so an item wider than the canvas still gets placed.
    if (m_x > 0 && m_x + captionWidth > kWidth)
        newRow();
    w->setParent(this);
    w->move(m_x, m_y);
    label->setGeometry(m_x, m_y + size.height() + 2, captionWidth, kCaption - 2);
    m_x += captionWidth + kGap;
    m_rowHeight = std::max(m_rowHeight, size.height());
    setFixedHeight(m_y + m_rowHeight + kCaption + kGap);
    w->show();
    label->show();
    return w;
}

QLabel *popupSnapshot(QWidget *popup, const QString &backdrop)
{
    QWidget window;
    window.setFixedSize(1298, 800);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor("#2A2C30"));
    window.setPalette(palette);
    if (!backdrop.isEmpty()) {
        auto *text = new QLabel(backdrop, &window);
        text->setStyleSheet(QStringLiteral("QLabel{color: #8A8D93; font-size: 40px;}"));
        text->setGeometry(40, 40, 1200, 60);
    }
    popup->setParent(&window);
    popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    popup->show();
    const QPixmap shot = window.grab();
    // Deleted while its parent window still exists, so the window's destructor doesn't delete it
    // again.
    delete popup;
    const QPixmap reduced =
        shot.scaled(shot.width() * 9 / 20, shot.height() * 9 / 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto *label = new QLabel;
    label->setPixmap(reduced);
    label->setFixedSize(reduced.size());
    return label;
}

} // namespace kelto::gallery
