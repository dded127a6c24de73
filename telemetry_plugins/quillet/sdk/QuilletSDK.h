#pragma once

// The trim wheel's device layer, exported by the QuilletTelemetryPlugin
// library so that other programs can drive the wheel through it.
//
// The object finds the wheel on USB HID, keeps it open and follows it when it
// is unplugged and plugged back in (a detection thread and a worker thread,
// started by initialize and joined by shutdown). Sends write one output report
// and return at once; input reports and replies reach the report callback on
// the worker thread. A firmware update runs on the worker thread and reports
// only through the update callback.
//
// Every wire record is declared with 1-byte packing: programs built against
// this header rely on that layout. The records that hold byte vectors are
// not: a vector at an odd offset is undefined behaviour for every access.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define KELTO_QUILLET_SDK_EXPORT __attribute__((visibility("default")))

namespace kelto::quillet {

// The result and connection codes of every device SDK of the plug-ins.
using ErrorCode = kelto::sdk::ErrorCode;
using ConnectType = kelto::sdk::ConnectType;

enum ReportType : int32_t {
    Input = 0,
    AllStatus = 1,
    DataValue = 2,
};

#pragma pack(push, 1)

struct TelemetryInfo {
    uint16_t value;
    uint8_t mode;
};

struct DataValueInfo {
    uint8_t param0;
    uint8_t param1;
    uint16_t value;
    uint8_t param2;
};

struct StoreDefaultInfo {
    uint8_t param0;
};

struct InputReport {
    uint16_t axis;
    bool button;
};

struct AllStatusReport {
    uint16_t statusWord;
};

struct DataValueReport {
    uint8_t param0;
    uint8_t param1;
    uint16_t value;
    uint8_t param2;
};

#pragma pack(pop)

struct FirmwareUpdateInfo {
    // One byte vector per firmware packet, in sending order; the first 60
    // bytes of each are sent.
    std::vector<std::vector<uint8_t>> packets;
};

// The packed sub-records follow the vector without padding.
struct ReportWrapper {
    int32_t type; // a ReportType: names the one sub-record that is filled
    std::vector<uint8_t> raw; // every byte of the frame as read
    InputReport input;
    AllStatusReport status;
    DataValueReport dataValue;
};

// Receives every parsed input report and reply; the record is valid during
// the call only. Runs on the worker thread with no lock held.
using ReportCallback = std::function<void(const ReportWrapper &)>;
// Firmware update progress: (percent, status) with status 0 while running,
// 1 when finished, -1 when failed. Runs on the worker thread.
using UpdateCallback = std::function<void(int, int)>;

class KELTO_QUILLET_SDK_EXPORT SDK
{
public:
    SDK();
    // Shuts an initialised SDK down first.
    ~SDK();
    SDK(const SDK &) = delete;
    SDK &operator=(const SDK &) = delete;
    SDK(SDK &&) = delete;
    SDK &operator=(SDK &&) = delete;

    // Starts the detection and worker threads; Ok when already initialised,
    // HidInitFailed (nothing started) when the HID layer cannot start,
    // SdkNotInit when a thread cannot be started.
    ErrorCode initialize();
    // Stops both threads and closes the wheel. A running firmware update is
    // ended at its next step and a requested one dropped, both reporting
    // (percent, -1). Never call it from a callback.
    void shutdown();

    ConnectType getConnectType() const;
    static std::string getErrorInfo(ErrorCode code);

    void setReportCallback(ReportCallback callback);
    // Set before requesting an update; leave unchanged until it has reported
    // status 1 or -1.
    void setUpdateCallback(UpdateCallback callback);

    // Sends: Ok when the report was written (no answer is awaited),
    // WriteFailed when the write failed, DeviceNotConnected when the wheel is
    // absent, in its boot loader or busy with a firmware update.
    ErrorCode triggerAllStatusReport();
    ErrorCode setDataValueInfo(const DataValueInfo &info);
    ErrorCode setStoreDefaultInfo(const StoreDefaultInfo &info);
    ErrorCode setTelemetryInfo(const TelemetryInfo &info);

    // Requests a firmware update, run in the background. Ok when accepted;
    // InvalidParam for an image that cannot be sent: no packets, a packet
    // under 60 bytes, more than 65534 packets (nothing is touched);
    // DeviceNotConnected while another update is requested or running.
    ErrorCode setFirmwareUpdateInfo(const FirmwareUpdateInfo &info);

private:
    struct Context;
    Context *d;
};

} // namespace kelto::quillet
