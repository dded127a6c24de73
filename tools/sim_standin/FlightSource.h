#pragma once

// What the stand-in simulator's aircraft is doing: a scripted flight or a
// recorded one, advanced one frame at a time. Values are kept in each
// variable's own unit (the one named in variables()) and converted to the
// unit a client asks for.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

namespace kelto::standin {

// One simulation variable the stand-in knows, with the unit its values are kept in.
struct Variable
{
    QByteArray name;  // upper case, as the SDK names it
    QByteArray unit;  // the unit of the values kept
};

// Every numeric variable the stand-in serves, in a fixed order.
const QVector<Variable> &variables();
// The one text variable (the next waypoint's identifier).
extern const char *const kNextWaypointVariable;

// factor: multiply a value in `from` by it to get the value in `to`. Empty
// when either unit is unknown or they measure different things.
std::optional<double> unitFactor(const QByteArray &from, const QByteArray &to);
// Converts a value between units (temperatures are offset, not only scaled).
std::optional<double> convert(double value, const QByteArray &from, const QByteArray &to);

// The state of one frame.
struct Frame
{
    QVector<double> values; // in variables() order and units
    QByteArray nextWaypoint;
};

class FlightSource
{
public:
    virtual ~FlightSource() = default;
    // The next frame, dt seconds of simulated time after the previous one.
    virtual const Frame &advance(double dt) = 0;
};

// A flight that repeats: menu, taxi, take-off, climb, turn, stall and
// recovery, approach and touchdown, roll-out, crash, crash screen.
std::unique_ptr<FlightSource> makeScriptedFlight();

// Plays a recorded file, one frame per row, from the start again at its end.
// The file is comma-separated text: a header row of variable names (upper
// case, as in variables(), plus kNextWaypointVariable), then one row per
// frame with numbers in each variable's own unit. Columns the stand-in does
// not know are ignored; variables the file lacks stay 0. Lines starting with
// '#' are comments. Returns null and sets error when the file is unusable.
std::unique_ptr<FlightSource> loadRecordedFlight(const QString &path, QString *error);

} // namespace kelto::standin
