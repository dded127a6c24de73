/*
 * Supplies the aircraft state behind the simulated variables, one Frame at a time, and converts
 * values between units. variables() fixes the order and units of Frame::values; the scripted
 * flight's enum and the loader's column map both index by it. The scripted flight is a state
 * machine: each phase sets targets, the state moves toward them at limited rates, and the result
 * is copied into the frame with the simulator's signs and units. The recorded flight has its whole
 * file parsed up front and replays the rows in a ring. Either way advance() returns a reference to
 * a frame the source owns.
 */
#include "tools/sim_standin/FlightSource.h"

#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace kelto::standin {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

enum class Dimension { Angle, Length, Speed, Scalar, Time, Pressure, Temperature, Position };

struct Unit
{
    Dimension dimension;
    // The base units are the entries with factor 1.0: radians, metres, metres per second, plain
    // ratios, seconds, millibars and celsius. Temperatures also need temperatureOffset().
    double factor; // value in this unit x factor = value in the dimension's base unit
};

const QHash<QByteArray, Unit> &units()
{
    // Keys are lower case and trimmed, so callers must normalise a unit name the same way before
    // looking it up. Singular and plural are separate keys; a spelling absent here counts as an
    // unknown unit.
    static const QHash<QByteArray, Unit> table = {
        {"radians", {Dimension::Angle, 1.0}},
        {"radian", {Dimension::Angle, 1.0}},
        {"degrees", {Dimension::Angle, kDeg}},
        {"degree", {Dimension::Angle, kDeg}},
        {"feet", {Dimension::Length, 0.3048}},
        {"foot", {Dimension::Length, 0.3048}},
        {"meters", {Dimension::Length, 1.0}},
        {"meter", {Dimension::Length, 1.0}},
        {"kilometers", {Dimension::Length, 1000.0}},
        {"nautical miles", {Dimension::Length, 1852.0}},
        {"knots", {Dimension::Speed, 1852.0 / 3600.0}},
        {"knot", {Dimension::Speed, 1852.0 / 3600.0}},
        {"meters per second", {Dimension::Speed, 1.0}},
        {"feet per second", {Dimension::Speed, 0.3048}},
        {"feet per minute", {Dimension::Speed, 0.3048 / 60.0}},
        {"kilometers per hour", {Dimension::Speed, 1.0 / 3.6}},
        {"number", {Dimension::Scalar, 1.0}},
        {"enum", {Dimension::Scalar, 1.0}},
        {"bool", {Dimension::Scalar, 1.0}},
        {"boolean", {Dimension::Scalar, 1.0}},
        {"mach", {Dimension::Scalar, 1.0}},
        {"percent over 100", {Dimension::Scalar, 1.0}},
        {"percent", {Dimension::Scalar, 0.01}},
        {"seconds", {Dimension::Time, 1.0}},
        {"second", {Dimension::Time, 1.0}},
        {"minutes", {Dimension::Time, 60.0}},
        {"hours", {Dimension::Time, 3600.0}},
        {"millibars", {Dimension::Pressure, 1.0}},
        {"hectopascals", {Dimension::Pressure, 1.0}},
        {"inches of mercury", {Dimension::Pressure, 33.8639}},
        {"celsius", {Dimension::Temperature, 1.0}},
        {"fahrenheit", {Dimension::Temperature, 5.0 / 9.0}},
        {"kelvin", {Dimension::Temperature, 1.0}},
        {"position 16k", {Dimension::Position, 1.0 / 16383.0}},
        {"position 128", {Dimension::Position, 1.0 / 127.0}},
        {"position", {Dimension::Position, 1.0}},
    };
    return table;
}

// Expects a name already trimmed and lowered. 212 fahrenheit gives 212 x 5/9 - 17.78 = 100
// celsius.
double temperatureOffset(const QByteArray &unit) // base celsius = value x factor + offset
{
    if (unit == "fahrenheit")
        return -32.0 * 5.0 / 9.0;
    if (unit == "kelvin")
        return -273.15;
    return 0.0;
}

} // namespace

const char *const kNextWaypointVariable = telemetry::kWaypointIdVariable.name;

const QVector<Variable> &variables()
{
    // The stand-in's aircraft has exactly the variables the telemetry process
    // asks for, in that order, kept in the units it asks for them in.
    static const QVector<Variable> list = [] {
        QVector<Variable> out;
        // The unit is lowered to match the keys of units(). The name is taken as it stands, while
        // lookups raise their input to upper case, so a name not in upper case in the telemetry
        // table would not be found.
        for (const telemetry::SimVariable &v : telemetry::kTelemetryVariables)
            out.append({QByteArray(v.name), QByteArray(v.unit).toLower()});
        return out;
    }();
    return list;
}

// Goes through the base unit: knots to feet per minute is 0.51444 / 0.00508 = 101.27. Feet to
// knots is empty because the dimensions differ. For temperatures the factor covers the size of a
// degree only, not the shifted zero; convert() adds that.
std::optional<double> unitFactor(const QByteArray &from, const QByteArray &to)
{
    const auto a = units().constFind(from.trimmed().toLower());
    const auto b = units().constFind(to.trimmed().toLower());
    if (a == units().constEnd() || b == units().constEnd() || a->dimension != b->dimension)
        return std::nullopt;
    return a->factor / b->factor;
}

std::optional<double> convert(double value, const QByteArray &from, const QByteArray &to)
{
    const std::optional<double> factor = unitFactor(from, to);
    if (!factor)
        return std::nullopt;
    const QByteArray f = from.trimmed().toLower();
    const QByteArray t = to.trimmed().toLower();
    // Outside temperature all units of a dimension share the same zero, so scaling is enough. The
    // lookups from here on cannot miss, since unitFactor() has already found both names.
    if (units().value(f).dimension != Dimension::Temperature)
        return value * *factor;
    // 59 fahrenheit becomes 32.78 - 17.78 = 15 celsius, and from there 15 + 273.15 = 288.15
    // kelvin.
    const double celsius = value * units().value(f).factor + temperatureOffset(f);
    return (celsius - temperatureOffset(t)) / units().value(t).factor;
}

namespace {

// Index of each variable in variables(), for the script's writes.
enum V {
    Lat, Lon, Alt, Pitch, Bank, HeadingTrue, Ias, GearPct, Tas, SimOnGround, GearOnGround,
    TouchdownVelocity, Alpha, StallAlpha, StallWarning, TrimPosition, TrimIndicator, TrimPct,
    TrimPctEx1, ApMaster, BarberPole, Camera, VerticalSpeed, Fuel, MachMax, Temperature,
    IndicatedAlt, Kohlsman, ApSpeed, ApAltitude, Mach, FdActive, GroundSpeed, WindDirection,
    WindSpeed, FdBank, FdPitch, HeadingMagnetic, Track, ApHeading, Ball, WpEta, WpDistance, WpEte,
    Zulu, Absolute, SimRate, SimTime, VariableCount
};
// This checks the count alone. Two entries swapped here or in the telemetry table still compile
// and put values under the wrong variables, so both lists must be changed together and in the same
// order.
static_assert(VariableCount == telemetry::kTelemetryVariableCount);

// Moves x toward target by at most rate x dt.
double approach(double x, double target, double rate, double dt)
{
    // The min and max stop the step at the target: 158 moving toward 160 with a step of 3 ends at
    // 160, not 161, so a value that has arrived stays put.
    const double step = rate * dt;
    return x < target ? std::min(target, x + step) : std::max(target, x - step);
}

double wrapAngle(double radians)
{
    const double turn = 2.0 * kPi;
    // fmod keeps the sign of its argument, so a negative angle stays negative and needs one more
    // turn: -0.1 becomes 2 pi - 0.1.
    radians = std::fmod(radians, turn);
    return radians < 0 ? radians + turn : radians;
}

// The state is held in working units: feet, knots, feet per second, metres for the waypoint
// distance and radians for position and attitude. Pitch is positive nose up and bank positive to
// the right; publish() flips both signs.
class ScriptedFlight final : public FlightSource
{
public:
    ScriptedFlight()
    {
        m_frame.values.resize(VariableCount);
        reset();
    }

    const Frame &advance(double dt) override
    {
        // The clocks use the rate chosen by the previous step(), while the phase timer and the
        // motion use plain dt. At rate 2 and dt 0.1 the simulation clock gains 0.2 s and the phase
        // 0.1 s, so a faster rate does not shorten the script.
        m_simTime += dt * m_simRate;
        m_zulu = std::fmod(m_zulu + dt * m_simRate, 86400.0);
        m_phaseTime += dt;
        step(dt);
        publish();
        return m_frame;
    }

private:
    // The order matters: publish() compares phases with <= and >=, so a new phase must be placed
    // where those ranges still hold.
    enum class Phase { Menu, Taxi, TakeOffRoll, Climb, Turn, Stall, Approach, RollOut, Crash, CrashScreen };

    static constexpr double kFieldElevation = 430.0; // feet
    static constexpr double kQnh = 1008.5;           // millibars at the field
    static constexpr double kVariation = 15.5 * kDeg;

    // Puts the aircraft back at the start of a lap. The simulation and zulu clocks are left
    // running, so time does not jump backwards when the flight repeats.
    void reset()
    {
        m_lat = 47.4489 * kDeg;
        m_lon = -122.3094 * kDeg;
        m_alt = kFieldElevation;
        m_heading = 250.0 * kDeg;
        m_pitch = m_bank = m_vs = 0.0;
        m_groundSpeed = m_ias = 0.0;
        m_gear = 100.0;
        m_onGround = true;
        m_fuel = 0.82;
        m_trim = 0.03;
        m_kohlsman = kQnh;
        enter(Phase::Menu);
    }

    void enter(Phase phase)
    {
        m_phase = phase;
        m_phaseTime = 0.0;
        struct Leg { const char *id; double metres; };
        // A phase without an entry keeps the waypoint and the distance left from the phase before:
        // the climb goes on toward the take-off leg's waypoint, and the stall toward the turn's.
        static const QHash<int, Leg> legs = {
            {int(Phase::Taxi), {"RW34R", 900.0}},       {int(Phase::TakeOffRoll), {"PAE", 38000.0}},
            {int(Phase::Turn), {"ELN", 61000.0}},       {int(Phase::Approach), {"RW16L", 9000.0}},
            {int(Phase::Menu), {"", 0.0}},
        };
        if (legs.contains(int(phase))) {
            m_frame.nextWaypoint = legs.value(int(phase)).id;
            m_wpDistance = legs.value(int(phase)).metres;
        }
    }

    // Two sines at unrelated speeds give a movement that does not visibly repeat, at most 1.5 x
    // amplitude. It depends on m_simTime alone, not on a random source, so the same series of
    // steps gives the same flight.
    double wiggle(double amplitude, double speed) const
    {
        return amplitude * (std::sin(m_simTime * speed) + 0.5 * std::sin(m_simTime * speed * 2.7 + 1.3));
    }

    // The switch only picks targets and phase changes; the code after it moves the state. In the
    // frame where a phase ends, that code runs with the old phase's targets but already sees the
    // new m_phase.
    void step(double dt)
    {
        double pitchTarget = 0.0, bankTarget = 0.0, vsTarget = 0.0, speedTarget = 0.0;
        double accel = 3.0, trimTarget = 0.03;
        m_camera = 2.0;
        m_simRate = 1.0;
        m_stallWarning = false;
        switch (m_phase) {
        case Phase::Menu:
            m_camera = 12.0;
            if (m_phaseTime >= 4.0)
                enter(Phase::Taxi);
            break;
        case Phase::Taxi:
            speedTarget = 14.0;
            // Ten seconds at 9 degrees per second turn the starting 250 degrees into 340.
            if (m_phaseTime > 8.0 && m_phaseTime < 18.0)
                m_heading = wrapAngle(m_heading + 9.0 * kDeg * dt); // onto runway 34
            if (m_phaseTime >= 20.0)
                enter(Phase::TakeOffRoll);
            break;
        case Phase::TakeOffRoll:
            speedTarget = 150.0;
            accel = 8.0;
            trimTarget = 0.06;
            // Pitch rises at 4 degrees per second and speed at 8 knots per second. From 110 to 130
            // knots takes 2.5 s, time for about 10 degrees, so both lift-off conditions below are
            // met at nearly the same moment.
            if (m_groundSpeed > 110.0)
                pitchTarget = 10.0 * kDeg;
            if (m_groundSpeed > 130.0 && m_pitch > 8.0 * kDeg) {
                m_onGround = false;
                // On the ground the ground speed leads and the airspeed follows from it; in the
                // air it is the other way round. Setting the airspeed here lets the airborne
                // branch carry on without a jump.
                m_ias = m_groundSpeed + headwind();
                enter(Phase::Climb);
            }
            break;
        case Phase::Climb:
            pitchTarget = 10.0 * kDeg;
            vsTarget = 30.0;
            speedTarget = 160.0;
            trimTarget = 0.08;
            if (m_phaseTime > 3.0)
                m_gear = approach(m_gear, 0.0, 15.0, dt);
            if (m_phaseTime >= 8.0 && m_phaseTime < 16.0)
                m_camera = 3.0;
            if (m_phaseTime >= 28.0)
                enter(Phase::Turn);
            break;
        case Phase::Turn:
            pitchTarget = 3.0 * kDeg;
            bankTarget = 25.0 * kDeg;
            speedTarget = 170.0;
            trimTarget = 0.02;
            // The turn rate grows with the bank reached so far: at 12.5 of the 25 degrees the
            // heading moves at 2.25 degrees per second.
            m_heading = wrapAngle(m_heading + 4.5 * kDeg * dt * std::min(1.0, m_bank / bankTarget));
            if (m_phaseTime >= 5.0 && m_phaseTime < 12.0)
                m_simRate = 2.0;
            if (m_phaseTime >= 20.0)
                enter(Phase::Stall);
            break;
        case Phase::Stall:
            trimTarget = 0.12;
            if (m_phaseTime < 8.0) { // power off, nose held up until the wing lets go
                pitchTarget = 16.0 * kDeg;
                speedTarget = 50.0;
                accel = 6.0;
                // The sink grows as speed falls below 95 knots: at 70 knots the target is -25 x
                // 0.8 = -20 feet per second. The max keeps it from turning into a climb above 95.
                vsTarget = -std::max(0.0, 95.0 - m_ias) * 0.8;
            } else { // nose down, power on
                pitchTarget = m_phaseTime < 11.0 ? -10.0 * kDeg : 0.0;
                speedTarget = 110.0;
                accel = 7.0;
                vsTarget = m_phaseTime < 12.0 ? -45.0 : -8.0;
                bankTarget = m_phaseTime < 11.0 ? 12.0 * kDeg : 0.0;
            }
            if (m_phaseTime >= 16.0)
                enter(Phase::Approach);
            break;
        case Phase::Approach: {
            const double agl = m_alt - kFieldElevation;
            speedTarget = 78.0;
            trimTarget = 0.10;
            m_gear = approach(m_gear, 100.0, 15.0, dt);
            if (agl > 40.0) {
                pitchTarget = 1.0 * kDeg;
                // Spreads the remaining height over what is left of 30 seconds: 600 feet at 10 s
                // gives 600 / 20 = 30 feet per second. The inner max keeps the divisor positive
                // once the 30 seconds are over.
                vsTarget = -std::clamp(agl / std::max(1.0, 30.0 - m_phaseTime), 5.0, 30.0);
            } else {
                pitchTarget = 5.0 * kDeg; // flare
                vsTarget = -6.0;
            }
            // The time limit ends the phase even if the height never reaches the field. The
            // vertical speed has to be saved now, because the ground branch below sets it to 0 in
            // this same frame.
            if (agl <= 0.0 || m_phaseTime > 45.0) {
                m_touchdownVelocity = std::fabs(m_vs);
                m_onGround = true;
                // From here on the airspeed is derived from the ground speed, so that has to start
                // from the current airspeed.
                m_groundSpeed = std::max(0.0, m_ias - headwind());
                enter(Phase::RollOut);
            }
            break;
        }
        case Phase::RollOut:
            speedTarget = 35.0;
            accel = 5.0;
            if (m_phaseTime >= 8.0)
                enter(Phase::Crash);
            break;
        case Phase::Crash: // off the runway end into the embankment
            speedTarget = 0.0;
            accel = 80.0;
            pitchTarget = -12.0 * kDeg;
            bankTarget = 8.0 * kDeg;
            // advance() adds dt before step(), so the first frame of the phase sees exactly dt and
            // the second 2 x dt. With a steady dt the impact is therefore recorded once.
            if (m_phaseTime < dt * 1.5)
                m_touchdownVelocity = 18.0;
            if (m_phaseTime >= 2.0)
                enter(Phase::CrashScreen);
            break;
        case Phase::CrashScreen:
            m_camera = 31.0;
            if (m_phaseTime >= 6.0)
                reset();
            // Returning here skips the motion below, so the wreck stays as it was until reset().
            return;
        }

        const bool frozen = m_phase == Phase::Menu;
        if (m_onGround) {
            m_groundSpeed = approach(m_groundSpeed, speedTarget, accel, dt);
            m_ias = std::max(0.0, m_groundSpeed + headwind());
            m_vs = 0.0;
            m_alt = kFieldElevation;
        } else {
            m_ias = approach(m_ias, speedTarget, accel, dt);
            m_vs = approach(m_vs, vsTarget, 12.0, dt);
            m_alt += m_vs * dt;
            m_groundSpeed = std::max(0.0, trueAirspeed() - headwind());
        }
        const double turbulence = m_onGround ? 0.0 : 1.0;
        m_pitch = approach(m_pitch, pitchTarget, 4.0 * kDeg, dt) + wiggle(0.002, 2.1) * turbulence;
        m_bank = approach(m_bank, bankTarget, 6.0 * kDeg, dt) + wiggle(0.003, 1.7) * turbulence;
        m_trim = approach(m_trim, trimTarget, 0.02, dt);
        m_fuel = std::max(0.0, m_fuel - dt * (frozen ? 0.0 : 0.0004));
        // During the turn and the stall the altimeter is set to standard pressure. The change of
        // 4.75 millibars takes about 2.4 s and raises the indicated altitude by 4.75 x 27.3 = 130
        // feet.
        const double kohlsmanTarget =
            (m_phase == Phase::Turn || m_phase == Phase::Stall) ? 1013.25 : kQnh;
        m_kohlsman = approach(m_kohlsman, kohlsmanTarget, 2.0, dt);
        // On the wheels the nose cannot go below level, except in the crash, which needs its -12
        // degrees.
        if (m_onGround)
            m_pitch = std::max(m_pitch, m_phase == Phase::Crash ? -12.0 * kDeg : 0.0);

        const double metresPerSecond = m_groundSpeed * 1852.0 / 3600.0;
        // Distance over the earth's radius is an angle in radians. For the longitude the radius
        // shrinks with the cosine of the latitude.
        m_lat += metresPerSecond * dt * std::cos(m_heading) / 6371000.0;
        m_lon += metresPerSecond * dt * std::sin(m_heading) / (6371000.0 * std::cos(m_lat));
        // The distance falls by the ground covered, whatever the heading, and stops at 0.
        m_wpDistance = std::max(0.0, m_wpDistance - metresPerSecond * dt);
        m_stallWarning = !m_onGround && alpha() > stallAlpha() - 0.04;
    }

    // This and the helpers below are worked out from the current state on every call, so results
    // change as soon as m_alt or m_heading does. At 1430 feet, 1000 above the field, the wind has
    // veered 10 degrees and gained 6 knots, before the wiggle.
    double windDirection() const { return 290.0 + (m_alt - kFieldElevation) / 100.0 + wiggle(2.0, 0.3); }
    double windSpeed() const { return 8.0 + (m_alt - kFieldElevation) / 1000.0 * 6.0 + wiggle(1.5, 0.9); }
    // The direction is where the wind comes from, so positive slows the aircraft over the ground:
    // 8 knots from 290 on heading 340 is 8 x cos 50 = 5.1.
    double headwind() const { return windSpeed() * std::cos(windDirection() * kDeg - m_heading); }
    double temperature() const { return 15.0 - 1.98 * m_alt / 1000.0 + wiggle(0.05, 0.2); }
    double trueAirspeed() const { return m_ias * (1.0 + 0.02 * m_alt / 1000.0); }
    double stallAlpha() const { return 0.27 + 0.02 * m_gear / 100.0; }
    double alpha() const
    {
        if (m_onGround)
            return m_pitch;
        // Alpha is pitch less the climb angle. 1.68781 turns knots into feet per second to match
        // m_vs; sinking at 20 with 100 knots gives a path of -0.118, which adds to alpha.
        const double path = std::atan2(m_vs, std::max(1.0, trueAirspeed() * 1.68781));
        return m_pitch - path;
    }

    // Each value must be written in the unit variables() gives for that index, since convert()
    // starts from it.
    void publish()
    {
        QVector<double> &v = m_frame.values;
        const double tas = trueAirspeed();
        const bool inAir = !m_onGround;
        const bool flying = m_phase != Phase::Menu && m_phase != Phase::CrashScreen;
        const bool autopilot = (m_phase == Phase::Climb && m_phaseTime > 10.0) || m_phase == Phase::Turn;
        const bool director = m_phase >= Phase::TakeOffRoll && m_phase <= Phase::Turn;
        v[Lat] = m_lat;
        v[Lon] = m_lon;
        v[Alt] = m_alt;
        v[Pitch] = -m_pitch; // the simulator's pitch is positive nose down
        v[Bank] = -m_bank;   // and its bank positive to the left
        v[HeadingTrue] = m_heading;
        v[Ias] = m_ias;
        v[GearPct] = m_gear;
        v[Tas] = tas;
        v[SimOnGround] = m_onGround ? 1.0 : 0.0;
        v[GearOnGround] = m_onGround && m_gear > 50.0 ? 1.0 : 0.0;
        v[TouchdownVelocity] = m_touchdownVelocity;
        v[Alpha] = alpha();
        v[StallAlpha] = stallAlpha();
        v[StallWarning] = m_stallWarning ? 1.0 : 0.0;
        v[TrimPosition] = m_trim;
        // 0.35 radians counts as full trim, so 0.07 shows as 0.2 and, on the 16383 scale, as
        // 3276.6.
        v[TrimPct] = m_trim / 0.35;
        v[TrimPctEx1] = m_trim / 0.35;
        v[TrimIndicator] = m_trim / 0.35 * 16383.0;
        v[ApMaster] = autopilot ? 1.0 : 0.0;
        v[BarberPole] = 250.0 - m_alt / 1000.0 * 1.5;
        v[Camera] = m_camera;
        v[VerticalSpeed] = m_vs;
        v[Fuel] = m_fuel;
        v[MachMax] = 0.62 - m_alt * 1e-6;
        v[Temperature] = temperature();
        v[IndicatedAlt] = m_alt + (m_kohlsman - kQnh) * 27.3;
        v[Kohlsman] = m_kohlsman;
        v[ApSpeed] = m_phase == Phase::Turn ? 170.0 : 160.0;
        v[ApAltitude] = m_phase >= Phase::Turn ? 1500.0 : 2500.0;
        // 661.47 knots is the speed of sound at 288.15 kelvin; it varies with the square root of
        // the absolute temperature.
        v[Mach] = tas / (661.47 * std::sqrt((temperature() + 273.15) / 288.15));
        v[FdActive] = director ? 1.0 : 0.0;
        v[GroundSpeed] = m_groundSpeed;
        v[WindDirection] = windDirection();
        v[WindSpeed] = windSpeed();
        v[FdBank] = director ? (m_phase == Phase::Turn ? -25.0 * kDeg : 0.0) : 0.0;
        v[FdPitch] = director ? -(inAir ? 8.0 : 0.0) * kDeg : 0.0;
        v[HeadingMagnetic] = wrapAngle(m_heading - kVariation);
        v[Track] = wrapAngle(m_heading + (inAir ? 2.0 * kDeg * std::sin(windDirection() * kDeg - m_heading) : 0.0));
        v[ApHeading] = m_phase >= Phase::Turn ? 70.0 : 340.0;
        double ball = inAir ? wiggle(4.0, 0.8) : 0.0;
        if (m_phase == Phase::Turn)
            ball -= 18.0 * std::min(1.0, m_bank / (25.0 * kDeg));
        if (m_phase == Phase::Stall)
            ball += 60.0 * std::sin(m_phaseTime * 2.0);
        if (m_phase == Phase::Crash)
            ball = 127.0;
        v[Ball] = std::clamp(ball, -127.0, 127.0);
        const double metresPerSecond = m_groundSpeed * 1852.0 / 3600.0;
        // Below 1 metre per second no time is given, which also avoids dividing by zero. 9000
        // metres at 45 give 200 s; an arrival past midnight wraps, so 86300 + 200 becomes 100.
        const double ete = flying && metresPerSecond > 1.0 ? m_wpDistance / metresPerSecond : 0.0;
        v[WpDistance] = m_wpDistance;
        v[WpEte] = ete;
        v[WpEta] = ete > 0.0 ? std::fmod(m_zulu + ete, 86400.0) : 0.0;
        v[Zulu] = m_zulu;
        v[Absolute] = 63900000000.0 + m_zulu; // seconds since year 1, on the flight's day
        v[SimRate] = m_simRate;
        v[SimTime] = m_simTime;
    }

    Frame m_frame;
    Phase m_phase = Phase::Menu;
    double m_phaseTime = 0.0;
    double m_simTime = 0.0;
    double m_zulu = 14 * 3600.0 + 5 * 60.0;
    double m_simRate = 1.0;
    double m_lat = 0, m_lon = 0, m_alt = 0, m_heading = 0, m_pitch = 0, m_bank = 0, m_vs = 0;
    double m_groundSpeed = 0, m_ias = 0, m_gear = 0, m_fuel = 0, m_trim = 0, m_kohlsman = 0;
    double m_touchdownVelocity = 0, m_camera = 12, m_wpDistance = 0;
    bool m_onGround = true;
    bool m_stallWarning = false;
};

// Needs at least one frame, as the wrap-around takes a remainder by the frame count;
// loadRecordedFlight() refuses an empty file. dt is ignored: each call moves on by one row, so the
// caller's rate sets the playback speed.
class RecordedFlight final : public FlightSource
{
public:
    explicit RecordedFlight(QVector<Frame> frames) : m_frames(std::move(frames)) {}

    const Frame &advance(double) override
    {
        const Frame &frame = m_frames.at(m_next);
        m_next = (m_next + 1) % m_frames.size();
        return frame;
    }

private:
    QVector<Frame> m_frames;
    int m_next = 0;
};

} // namespace

std::unique_ptr<FlightSource> makeScriptedFlight()
{
    return std::make_unique<ScriptedFlight>();
}

// The first line that is neither blank nor a comment is the header and fixes the number of
// columns. One bad row rejects the whole file. error is written without a check, so it must point
// to a string.
std::unique_ptr<FlightSource> loadRecordedFlight(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1 does not open: %2").arg(path, file.errorString());
        return nullptr;
    }
    QHash<QByteArray, int> indexOf;
    for (int i = 0; i < variables().size(); ++i)
        indexOf.insert(variables().at(i).name, i);

    QVector<int> columns; // variable index per column; -1 unknown, -2 the waypoint id
    QVector<Frame> frames;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Blank and comment lines are counted too, so the number in a message matches a text
        // editor's.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(',');
        if (columns.isEmpty()) {
            for (const QByteArray &field : fields) {
                const QByteArray name = field.trimmed().toUpper();
                // An unknown column is marked and later skipped without being parsed, so it may
                // hold text.
                columns.append(name == kNextWaypointVariable ? -2 : indexOf.value(name, -1));
            }
            continue;
        }
        if (fields.size() != columns.size()) {
            *error = QStringLiteral("%1 line %2: %3 fields, the header has %4")
                         .arg(path).arg(lineNumber).arg(fields.size()).arg(columns.size());
            return nullptr;
        }
        Frame frame;
        // fill() also sets the size, so variables without a column are present and 0.
        frame.values.fill(0.0, variables().size());
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c] == -2) {
                frame.nextWaypoint = fields[c].trimmed();
            } else if (columns[c] >= 0) {
                bool ok = false;
                frame.values[columns[c]] = fields[c].trimmed().toDouble(&ok);
                // An empty cell in a known numeric column fails here as well; it is not read as 0.
                if (!ok) {
                    *error = QStringLiteral("%1 line %2: \"%3\" is not a number")
                                 .arg(path).arg(lineNumber).arg(QString::fromUtf8(fields[c]));
                    return nullptr;
                }
            }
        }
        frames.append(frame);
    }
    if (frames.isEmpty()) {
        *error = QStringLiteral("%1 holds no frames").arg(path);
        return nullptr;
    }
    return std::make_unique<RecordedFlight>(std::move(frames));
}

} // namespace kelto::standin
