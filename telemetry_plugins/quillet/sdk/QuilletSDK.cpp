/*
 * Shares the wheel's one handle between a detection pass that finds the wheel, a worker pass that
 * reads frames or runs the update, and callers that send. Two atomics steer them: detection
 * searches only when Disconnected and Idle, and a send needs Normal and Idle. An update request
 * moves the job from Idle to Requested, the detection pass makes it Running, and the worker sets
 * it back to Idle. Passes and sends take the frame's device mutex around handle changes and
 * writes.
 */
#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"

#include "telemetry_plugins/quillet/sdk/FirmwareUpdate.h"
#include "telemetry_plugins/quillet/sdk/QuilletProtocol.h"
#include "telemetry_plugins/quillet/sdk/UpdateClock.h"
#include "telemetry_plugins/sdk/HidChannel.h"
#include "telemetry_plugins/sdk/SdkFrame.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>

namespace kelto::quillet {

using protocol::Bytes;
using sdk::Handle;

namespace {

// Any state but Idle refuses sends and further requests, so the wheel is reserved from the moment
// a request is accepted.
enum JobState : int { Idle = 0, Requested = 1, Running = 2 };

void logError(const std::string &line)
{
    std::cerr << line + "\n" << std::flush;
}

} // namespace

// A class nested in an exported one would be exported with it.
struct __attribute__((visibility("hidden"))) SDK::Context final : FirmwareLink
{
    sdk::HidChannel channel;
    std::atomic<int> connectType{sdk::Disconnected};
    std::atomic<int> jobState{Idle};
    // Replaced only while the job is Idle; the update then reads it by reference until it ends.
    std::vector<Bytes> packets;
    UpdateCallback updateCallback;
    std::mutex callbackMutex;
    ReportCallback reportCallback;

    // Serialises update requests, so a second one never touches the packets
    // of the one that runs.
    std::mutex jobMutex;
    std::unique_ptr<UpdateClock> updateClock = makeUpdateClock();
    // Set at the start of shutdown, before the frame stops its threads, so
    // the update never mistakes a cut-short sleep for time that passed.
    std::atomic<bool> stopRequested{false};
    sdk::DeviceSearch search{"Quillet SDK"};
    // Declared last and so destroyed first, while the members its callbacks use still exist.
    sdk::SdkFrame frame{{[this] { detectPass(); }, [this] { return workPass(); }, [this] { closeAll(); }}};

    // Returns the handle by value, so a blocking read can run without holding the mutex and
    // delaying sends.
    Handle currentHandle()
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        return channel.handle();
    }

    void detectPass()
    {
        // Read once, so both branches judge the same state even if a request arrives meanwhile.
        const int job = jobState;
        if (job == Idle && connectType == sdk::Disconnected) {
            std::lock_guard<std::mutex> lock(frame.deviceMutex());
            channel.close();
            // The application is tried first; the boot loader is searched only when it is not
            // found.
            if (Handle normal = search.openFirst(protocol::NormalProductId, protocol::NormalCollection)) {
                channel.setHandle(std::move(normal));
                connectType = sdk::Normal;
            } else if (Handle boot = search.openFirst(protocol::BootProductId, protocol::BootCollection)) {
                channel.setHandle(std::move(boot));
                connectType = sdk::Boot;
            }
        } else if (job == Requested) {
            // Done on the detection thread itself, so none of its searches can still be under way
            // when the worker takes over the handle.
            jobState = Running;
        }
    }

    // True when the wheel is disconnected, so the worker may pause.
    bool workPass()
    {
        if (jobState == Running) {
            runFirmwareUpdate(*this, *updateClock, packets, updateCallback);
            // Reached after success and failure alike, which lets detection and sends resume.
            jobState = Idle;
        } else {
            readStep();
        }
        return connectType == sdk::Disconnected;
    }

    void readStep()
    {
        if (connectType == sdk::Disconnected)
            return;
        const Handle device = currentHandle();
        sdk::InputFrame buffer;
        // A missing handle counts as a read error. After a failed update closed it, connectType
        // may still say connected, and this is what turns it to Disconnected and starts a new
        // search.
        const int n = device ? sdk::readFrame(device, buffer, channel.readTimeoutMs()) : -1;
        if (n < 0) {
            connectType = sdk::Disconnected;
            frame.requestPass(); // the stale handle goes, a wheel plugged back in is found
            return;
        }
        if (n == 0)
            return;
        if (const std::optional<ReportWrapper> report = protocol::parseFrame(buffer.data(), n))
            deliver(*report);
    }

    void deliver(const ReportWrapper &report)
    {
        ReportCallback callback;
        {
            std::lock_guard<std::mutex> lock(callbackMutex);
            // Copied so that the call runs without the lock; a callback that calls
            // setReportCallback would otherwise deadlock.
            callback = reportCallback;
        }
        if (callback)
            callback(report);
    }

    ErrorCode send(const Bytes &report)
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        // Tested under the mutex that also guards handle swaps, so the handle cannot be replaced
        // between this check and the queuing. A wheel in its boot loader is refused too.
        if (connectType != sdk::Normal || !channel.handle() || jobState != Idle)
            return sdk::DeviceNotConnected;
        return channel.send(protocol::sendKind(report), {{report.data(), report.size()}});
    }

    void closeAll()
    {
        channel.close();
        channel.stopWriter();
    }

    // FirmwareLink. The update runs on the worker thread while the detection
    // thread leaves the wheel alone and every send is refused; it still swaps
    // the handle under the device mutex, because a refused send looks at it.
    bool hasHandle() override { return currentHandle() != nullptr; }

    void writeReport(const Bytes &report) override
    {
        // Writes to the channel directly, because send() refuses everything while the job is
        // Running.
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        if (channel.handle())
            channel.writeAndWait(report.data(), report.size());
    }

    int readFrame(uint8_t *buffer, std::size_t length, int timeoutMs) override
    {
        const Handle device = currentHandle();
        // A missing handle gives -1, which the reply wait treats as nothing arrived.
        return device ? device->read(buffer, length, timeoutMs) : -1;
    }

    void closeHandle() override
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        channel.close();
    }

    bool openBootLoader() override
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        // A failed search stores an empty handle. connectType is left alone here; only
        // openApplication() sets it during an update.
        channel.setHandle(search.openFirst(protocol::BootProductId, protocol::BootCollection));
        return channel.handle() != nullptr;
    }

    bool openApplication() override
    {
        std::lock_guard<std::mutex> lock(frame.deviceMutex());
        channel.setHandle(search.openFirst(protocol::NormalProductId, protocol::NormalCollection));
        if (!channel.handle())
            return false;
        connectType = sdk::Normal;
        return true;
    }

    bool stopping() const override { return stopRequested || !frame.isRunning(); }
};

SDK::SDK() : d(new Context) {}

SDK::~SDK()
{
    shutdown();
    delete d;
}

ErrorCode SDK::initialize()
{
    if (d->frame.isInitialised())
        return sdk::Ok;
    // An earlier shutdown leaves the flag set and the clock interrupted, so both are reset before
    // the frame starts again; otherwise the next update would stop at once.
    d->stopRequested = false;
    d->updateClock->reset();
    return d->frame.initialize();
}

void SDK::shutdown()
{
    if (!d->frame.isInitialised())
        return;
    // Set before the clock is interrupted, so an update woken from its sleep already sees the
    // stop.
    d->stopRequested = true;
    d->updateClock->interrupt();
    d->frame.shutdown();
    // A request that never started is dropped, so its caller still hears a
    // final status.
    if (d->jobState.exchange(Idle) != Idle) {
        // A run that has returned set Idle itself and reported its own result, so it does not get
        // a second final status here.
        logError("[中止] SDK关闭，升级中止");
        if (d->updateCallback)
            d->updateCallback(0, -1);
    }
}

ConnectType SDK::getConnectType() const
{
    const int type = d->connectType;
    return (type == sdk::Normal || type == sdk::Boot) ? static_cast<ConnectType>(type) : sdk::Disconnected;
}

std::string SDK::getErrorInfo(ErrorCode code)
{
    return sdk::errorText(code);
}

void SDK::setReportCallback(ReportCallback callback)
{
    std::lock_guard<std::mutex> lock(d->callbackMutex);
    d->reportCallback = std::move(callback);
}

void SDK::setUpdateCallback(UpdateCallback callback)
{
    d->updateCallback = std::move(callback);
}

ErrorCode SDK::triggerAllStatusReport()
{
    return d->send(protocol::allStatusRequest());
}

ErrorCode SDK::setDataValueInfo(const DataValueInfo &info)
{
    return d->send(protocol::dataValueReport(info));
}

ErrorCode SDK::setStoreDefaultInfo(const StoreDefaultInfo &info)
{
    return d->send(protocol::storeDefaultReport(info));
}

ErrorCode SDK::setTelemetryInfo(const TelemetryInfo &info)
{
    return d->send(protocol::telemetryReport(info));
}

ErrorCode SDK::setFirmwareUpdateInfo(const FirmwareUpdateInfo &info)
{
    std::cout << "----------------------------------setFirmwareUpdateInfo\n" << std::flush;
    // Checked before any state changes, so a rejected image leaves the wheel and the job
    // untouched.
    if (const std::optional<std::string> problem = protocol::imageProblem(info)) {
        logError("[固件] " + *problem + "，拒绝升级");
        return sdk::InvalidParam;
    }
    std::lock_guard<std::mutex> lock(d->jobMutex);
    if (d->jobState != Idle) {
        logError("[固件] 升级进行中，拒绝新的升级请求");
        return sdk::DeviceNotConnected;
    }
    // Stored before the state changes, because the worker may read the packets as soon as the job
    // is Running.
    d->packets = info.packets;
    d->jobState = Requested;
    d->frame.requestPass(); // the detection pass hands the job to the worker
    // Ok means the request was accepted; the outcome arrives through the update callback.
    return sdk::Ok;
}

} // namespace kelto::quillet
