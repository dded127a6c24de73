#include "telemetry_plugins/shared/ScreenDataRecord.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kMetresPerNauticalMile = 1852.0;

// Narrowed to single precision, then cut toward zero; a value that is not a
// number gives 0 and one beyond the 32-bit range its nearest end, where a
// bare conversion would be undefined.
qint32 toRecordInt(double value)
{
    const float narrowed = static_cast<float>(value);
    if (std::isnan(narrowed))
        return 0;
    // 2^31 is exact in single precision; every float below it fits.
    if (narrowed >= 2147483648.0f)
        return std::numeric_limits<qint32>::max();
    if (narrowed < -2147483648.0f)
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(narrowed);
}

float degrees(double radians)
{
    return static_cast<float>(radians * kDegreesPerRadian);
}

} // namespace

ScreenDataRecord ScreenDataRecord::fromTelemetry(const MSFSTelemetryData &data)
{
    ScreenDataRecord record;
    std::memset(&record, 0, sizeof record);

    record.simulationTime = toRecordInt(data.simulationTime);
    record.waypointEta = toRecordInt(data.gpsWpEta);
    record.zuluTime = toRecordInt(data.zuluTime);
    const QByteArray id = data.gpsWpNextId.toUtf8();
    std::memcpy(record.nextWaypointId, id.constData(),
                std::min<size_t>(size_t(id.size()), sizeof record.nextWaypointId - 1));

    record.waypointDistance = toRecordInt(data.gpsWpDistance / kMetresPerNauticalMile);
    record.waypointEtaCopy = toRecordInt(data.gpsWpEta);
    record.indicatedAirspeed = static_cast<float>(data.indicatedAirspeed);
    record.mach = static_cast<float>(data.airspeedMach);
    record.pitch = degrees(data.planePitchDegrees);
    record.bank = degrees(data.planeBankDegrees);
    record.altitude = static_cast<float>(data.planeAltitude);
    record.longitude = degrees(data.planeLongitude);
    record.latitude = degrees(data.planeLatitude);
    double heading = std::fmod(data.planeHeadingDegreesMagnetic * kDegreesPerRadian, 360.0);
    if (heading < 0.0)
        heading += 360.0;
    record.magneticHeading = static_cast<float>(heading);
    record.verticalSpeed = static_cast<float>(data.verticalSpeed * 60.0);
    record.fuelFraction = static_cast<float>(data.fuelSelectedQuantityPercent);
    return record;
}
