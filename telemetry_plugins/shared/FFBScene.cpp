#include "telemetry_plugins/shared/FFBScene.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace kelto::telemetry {

namespace {

void readBool(const QJsonObject &section, const char *key, bool &out)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (value.isBool())
        out = value.toBool();
}

void readFloat(const QJsonObject &section, const char *key, float &out)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (value.isDouble())
        out = static_cast<float>(value.toDouble());
}

// A whole number that fits the field; anything else (a fraction, a value
// beyond the type) keeps the default instead of being cut or wrapped.
template <typename Int>
void readInteger(const QJsonObject &section, const char *key, Int &out)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    // The upper bound as a double is 2^31 or 2^63 exactly, which the type
    // itself cannot hold, hence "below".
    const double upper = -static_cast<double>(std::numeric_limits<Int>::min());
    if (number != std::floor(number) || number < static_cast<double>(std::numeric_limits<Int>::min())
        || !(number < upper))
        return;
    out = static_cast<Int>(number);
}

} // namespace

FFBScene FFBScene::fromJson(const QJsonObject &root)
{
    FFBScene scene;

    const QJsonObject wind = root.value(QLatin1String("windBuffet")).toObject();
    readBool(wind, "enabled", scene.windBuffet.enabled);
    readFloat(wind, "ratio", scene.windBuffet.ratio);
    readFloat(wind, "speed1", scene.windBuffet.speed1);
    readFloat(wind, "speed2", scene.windBuffet.speed2);
    readFloat(wind, "speed3", scene.windBuffet.speed3);
    readFloat(wind, "motor1", scene.windBuffet.motor1);
    readFloat(wind, "motor2", scene.windBuffet.motor2);
    readFloat(wind, "motor3", scene.windBuffet.motor3);
    readFloat(wind, "motor4", scene.windBuffet.motor4);

    const QJsonObject stall = root.value(QLatin1String("stall")).toObject();
    readBool(stall, "enabled", scene.stall.enabled);
    readFloat(stall, "ratio", scene.stall.ratio);
    readFloat(stall, "irregularMotor", scene.stall.irregularMotor);
    readInteger(stall, "timeMin", scene.stall.timeMin);
    readInteger(stall, "timeMax", scene.stall.timeMax);
    readFloat(stall, "regularMotor", scene.stall.regularMotor);
    readInteger(stall, "onTime", scene.stall.onTime);
    readInteger(stall, "offTime", scene.stall.offTime);

    const QJsonObject touchdown = root.value(QLatin1String("touchdown")).toObject();
    readBool(touchdown, "enabled", scene.touchdown.enabled);
    readFloat(touchdown, "ratio", scene.touchdown.ratio);
    readInteger(touchdown, "duration", scene.touchdown.duration);
    readFloat(touchdown, "motor", scene.touchdown.motor);

    const QJsonObject crash = root.value(QLatin1String("crash")).toObject();
    readBool(crash, "enabled", scene.crash.enabled);
    readFloat(crash, "ratio", scene.crash.ratio);
    readFloat(crash, "speed1", scene.crash.speed1);
    readFloat(crash, "speed2", scene.crash.speed2);
    readInteger(crash, "duration", scene.crash.duration);
    readFloat(crash, "motor", scene.crash.motor);

    return scene;
}

} // namespace kelto::telemetry
