/*
 * Records SimConnect messages and lets a test search them afterwards. dispatchUntil() polls the
 * connection and passes the inbox as context to collect(), which appends a copy of each message;
 * count() and last() then filter that list, and the SimMessage readers decode single fields with
 * bounds checks.
 */
#include "tests/tools/SimConnectInbox.h"

#include "platform/simconnect/SimConnectWire.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstring>

namespace kelto::test {

using namespace kelto::platform::simconnect;

std::uint32_t SimMessage::word(std::size_t offset) const
{
    return std::size_t(bytes.size()) >= offset + 4 ? readU32(bytes.constData(), offset) : 0;
}

std::uint32_t SimMessage::requestId() const
{
    return word(kRecvRequestIdOffset);
}

double SimMessage::value(int index) const
{
    double v = 0;
    // Doubles follow the header without gaps, so index 2 starts 16 bytes after it. memcpy is used
    // because that address need not be aligned for a double; a value past the end reads as 0.
    const std::size_t offset = kRecvSimObjectDataHeaderSize + 8 * std::size_t(index);
    if (std::size_t(bytes.size()) >= offset + sizeof v)
        std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

int SimInbox::count(std::uint32_t id, std::uint32_t request) const
{
    int n = 0;
    for (const SimMessage &m : messages)
        n += m.id == id && (request == SIMCONNECT_UNUSED || m.requestId() == request);
    return n;
}

const SimMessage *SimInbox::last(std::uint32_t id, std::uint32_t request) const
{
    // The pointer returned refers into messages, so it may dangle once a later dispatch appends to
    // the list.
    for (int i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].id == id && (request == SIMCONNECT_UNUSED || messages[i].requestId() == request))
            return &messages[i];
    }
    return nullptr;
}

void SimInbox::collect(SIMCONNECT_RECV *pData, std::uint32_t cbData, void *pContext)
{
    auto *inbox = static_cast<SimInbox *>(pContext);
    // Both flags latch: after one bad message they stay false for the life of the inbox.
    inbox->sizesAgree = inbox->sizesAgree && pData->dwSize == cbData;
    inbox->aligned = inbox->aligned && reinterpret_cast<std::uintptr_t>(pData) % 8 == 0;
    // This QByteArray constructor copies the bytes, so the record does not depend on the dispatch
    // buffer after the callback returns.
    inbox->messages.append({pData->dwID, cbData, QByteArray(reinterpret_cast<const char *>(pData), int(cbData))});
}

SimConnectResult dispatchUntil(SIMCONNECT_HANDLE handle, SimInbox &inbox, const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(10000);
    for (;;) {
        const SimConnectResult result = SimConnect_CallDispatch(handle, &SimInbox::collect, &inbox);
        // A timeout also returns SIMCONNECT_S_OK, so callers must check their condition
        // themselves. On a failed call done() is not evaluated.
        if (result != SIMCONNECT_S_OK || done() || deadline.hasExpired())
            return result;
        QThread::msleep(2);
    }
}

} // namespace kelto::test
