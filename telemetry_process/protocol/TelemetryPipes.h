#pragma once

// The two pipes of the telemetry process, shared by the process and the hub:
// their names (see platform/LocalPipe.h for where they live) and the words of
// the reload pipe. TelemetryFrame.h gives what the flight-data pipe carries.

namespace kelto::telemetry {

// Process to one client: back-to-back frames, one per sample.
inline constexpr char kFlightDataPipeName[] = "Kelto_Telemetry_FlightData_Pipe";
// Client to process: a text command per message, each answered kReloadAnswer.
inline constexpr char kReloadPipeName[] = "Kelto_Telemetry_ReloadFFBConfig";
inline constexpr char kReloadAnswer[] = "ok";

// The commands of the reload pipe: reload the effects of the stick, of the
// yoke, or of both.
inline constexpr char kReloadStick[] = "reload_tessik";
inline constexpr char kReloadYoke[] = "reload_yoke";
inline constexpr char kReloadAll[] = "reload_all";

} // namespace kelto::telemetry
