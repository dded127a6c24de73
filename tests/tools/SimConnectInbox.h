#pragma once

// Collects what SimConnect_CallDispatch hands out, for tests of SimConnect
// clients: each message as it arrived, and whether every one came with
// cbData equal to its size field and an 8-byte aligned buffer.

#include "platform/simconnect/SimConnect.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelto::test {

struct SimMessage
{
    std::uint32_t id = 0;   // kind (dwID)
    std::uint32_t size = 0; // cbData
    QByteArray bytes;

    // The 32-bit word at a byte offset; 0 past the end.
    std::uint32_t word(std::size_t offset) const;
    std::uint32_t requestId() const; // of an object-data message
    double value(int index) const;   // the index-th double of an object-data message
};

struct SimInbox
{
    QList<SimMessage> messages;
    bool sizesAgree = true;
    bool aligned = true;

    // Messages of a kind; of object data, only those of one request unless request is unused.
    int count(std::uint32_t id, std::uint32_t request = SIMCONNECT_UNUSED) const;
    // The last such message, or null.
    const SimMessage *last(std::uint32_t id, std::uint32_t request = SIMCONNECT_UNUSED) const;

    // The dispatch procedure: pContext is the inbox.
    static void collect(SIMCONNECT_RECV *pData, std::uint32_t cbData, void *pContext);
};

// Calls SimConnect_CallDispatch every 2 ms until done() holds or a call
// fails, 10 s at most. Returns the last call's result.
SimConnectResult dispatchUntil(SIMCONNECT_HANDLE handle, SimInbox &inbox, const std::function<bool()> &done);

} // namespace kelto::test
