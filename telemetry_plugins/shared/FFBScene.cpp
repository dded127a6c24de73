/*
 * Builds a scene from parsed JSON by starting with the built-in defaults and overwriting a member
 * just when its key holds a usable value. The small readers decide what is usable and otherwise
 * leave their output untouched, so fromJson needs no failure result. Times out of range are the
 * one kind of refusal that is reported, through a list the caller may leave null.
 */
#include "telemetry_plugins/shared/FFBScene.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace kelto::telemetry {

namespace {

void readBool(const QJsonObject &section, const char *key, bool &out)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (value.isBool())
        out = value.toBool();
}

// A number is taken whatever its size or sign; motorValue in the mixer later confines the motor
// level to 0..255.
void readFloat(const QJsonObject &section, const char *key, float &out)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (value.isDouble())
        out = static_cast<float>(value.toDouble());
}

// A whole number of milliseconds within the scene's range; a fraction keeps
// the default like a value of the wrong type, a whole number outside the
// range keeps it too and is reported.
template <typename Int>
void readTime(const QJsonObject &section, const char *sectionName, const char *key, Int &out,
              QStringList *outOfRange)
{
    const QJsonValue value = section.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    // The fraction test comes before the range test, so 60000.5 is dropped without a report while
    // 60001 is reported.
    if (number != std::floor(number))
        return;
    // Must stay ahead of the cast below: converting a double that the integer type cannot hold is
    // undefined behaviour.
    if (number < 0 || number > double(FFBScene::kMaxTimeMs)) {
        if (outOfRange)
            outOfRange->append(QStringLiteral("%1.%2=%3").arg(QLatin1String(sectionName), QLatin1String(key))
                                   .arg(number, 0, 'g', 17));
        return;
    }
    out = static_cast<Int>(number);
}

} // namespace

FFBScene FFBScene::fromJson(const QJsonObject &root, QStringList *outOfRange)
{
    FFBScene scene;

    // toObject gives an empty object when the section is missing or is not an object, so the reads
    // below find no key and the defaults stay.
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
    // timeMin and timeMax are checked one by one, not against each other; StallEffect treats a
    // maximum below the minimum as equal to it.
    readTime(stall, "stall", "timeMin", scene.stall.timeMin, outOfRange);
    readTime(stall, "stall", "timeMax", scene.stall.timeMax, outOfRange);
    readFloat(stall, "regularMotor", scene.stall.regularMotor);
    readTime(stall, "stall", "onTime", scene.stall.onTime, outOfRange);
    readTime(stall, "stall", "offTime", scene.stall.offTime, outOfRange);

    const QJsonObject touchdown = root.value(QLatin1String("touchdown")).toObject();
    readBool(touchdown, "enabled", scene.touchdown.enabled);
    readFloat(touchdown, "ratio", scene.touchdown.ratio);
    readTime(touchdown, "touchdown", "duration", scene.touchdown.duration, outOfRange);
    readFloat(touchdown, "motor", scene.touchdown.motor);

    const QJsonObject crash = root.value(QLatin1String("crash")).toObject();
    readBool(crash, "enabled", scene.crash.enabled);
    readFloat(crash, "ratio", scene.crash.ratio);
    readFloat(crash, "speed1", scene.crash.speed1);
    readFloat(crash, "speed2", scene.crash.speed2);
    // This duration is a qint64 while the other times are qint32, which is why readTime is a
    // template.
    readTime(crash, "crash", "duration", scene.crash.duration, outOfRange);
    readFloat(crash, "motor", scene.crash.motor);

    return scene;
}

} // namespace kelto::telemetry
