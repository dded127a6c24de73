#pragma once

// The result and connection codes shared by the device SDKs of the telemetry
// plug-ins, with the fixed English texts of the results.

namespace kelto::sdk {

enum ErrorCode : int {
    Ok = 0,
    HidInitFailed = 1,
    DeviceNotFound = 2,
    InterfaceNumError = 3,
    OpenFailed = 4,
    ReadFailed = 5,
    WriteFailed = 6,
    SdkNotInit = 7,
    DeviceNotConnected = 8,
    ResponseTimeout = 9,
    InvalidParam = 10,
    FeatureNotPublic = 11,
};

enum ConnectType : int {
    Disconnected = 0,
    Normal = 1,
    Boot = 2,
};

// The text of a code; "Unknown error." for any value outside the enum.
const char *errorText(int code);

} // namespace kelto::sdk

namespace kelto::telemetry {
// What a plug-in's DeviceManager answers for a task it did not run (not
// initialised, or a task type its library does not know): outside the
// ErrorCode range on purpose.
inline constexpr int kTaskNotRun = 12;
} // namespace kelto::telemetry
