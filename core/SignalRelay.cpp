#include "core/SignalRelay.h"

SignalRelay *SignalRelay::instance()
{
    static SignalRelay *relay = [] {
        // Lets queued connections and signal spies carry the update map.
        qRegisterMetaType<SoftwareUpdateInfo>("SoftwareUpdateInfo");
        qRegisterMetaType<QMap<QString, SoftwareUpdateInfo>>("QMap<QString,SoftwareUpdateInfo>");
        return new SignalRelay;
    }();
    return relay;
}
