#pragma once

// What every widget test needs: a fresh application directory, and a
// translation service that looks for packs only on the loopback address.

#include "tests/support/TestAppDir.h"

#include "core/GlobalI18n.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

namespace kelto::test {

class WidgetTestEnv
{
public:
    // language: 0 Simplified Chinese, 1 English.
    explicit WidgetTestEnv(int language = 0)
        : m_appDir(std::make_unique<TestAppDir>())
    {
        GlobalI18n::setTranslationBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9"));
        if (GlobalI18n::hasInstance())
            GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(language);
        GlobalI18n::instance();
    }
    ~WidgetTestEnv()
    {
        if (GlobalI18n::hasInstance())
            GlobalI18n::deleteInstance();
    }
    WidgetTestEnv(const WidgetTestEnv &) = delete;
    WidgetTestEnv &operator=(const WidgetTestEnv &) = delete;

    TestAppDir &appDir() { return *m_appDir; }

private:
    std::unique_ptr<TestAppDir> m_appDir;
};

// A w x h picture in one colour, as PNG bytes (icon and picture data).
inline QByteArray pngBytes(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace kelto::test
