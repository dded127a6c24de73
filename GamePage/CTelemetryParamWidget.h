#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

namespace kelto::games {
// Telemetry parameters the program names, in order (translation keys).
inline constexpr int kTelemetryParamCount = 20;
inline constexpr int kTelemetrySummaryCount = 10;
QString telemetryParamKey(int index); // index from 0
// One flag per parameter: every parameter of "msfs2024", none of any other game.
QList<bool> telemetrySupportFlags(const QString &gameKey);
} // namespace kelto::games

// One parameter cell: its name, bright when the game delivers it, dim when not.
class CTelemetryParamGridItem : public QWidget
{
    Q_OBJECT

public:
    CTelemetryParamGridItem(QSize size, const QString &text, QWidget *parent = nullptr);
    void setSupported(bool supported);
    QLabel *label() const { return m_label; }
    bool isSupported() const { return m_supported; }

private:
    QLabel *m_label;
    bool m_supported = true;
};

// Gives each cell its flag; cells beyond the list are unsupported.
void applySupportFlags(const QList<CTelemetryParamGridItem *> &cells, const QList<bool> &flags);

// The summary grid of the first ten parameters, two per row.
class CTelemetryParamWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTelemetryParamWidget(QWidget *parent = nullptr);
    void setSupportFlags(const QList<bool> &flags);
    QList<CTelemetryParamGridItem *> items() const { return m_items; }

private:
    QGridLayout *m_grid;
    QList<CTelemetryParamGridItem *> m_items;
    kelto::widgets::CDpiPixmapWidget *m_background;
};

// The legend of the two looks: type 0 the small one of the function panel,
// 1 the larger one of the full table. Its size follows the language.
class CSupportOptionBar : public QWidget
{
    Q_OBJECT

public:
    CSupportOptionBar(int type, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_type;
};
