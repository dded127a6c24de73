#pragma once

#include "platform/simconnect/SimConnectConfig.h"

#include <cstdint>

// The SimConnect client calls the telemetry process uses, spoken over the
// simulator's own network protocol (the simulator serves SimConnect over TCP
// as well as to local clients). Names and values follow the simulator SDK's
// so that code written against it reads the same here.
//
// Results: 0 (S_OK) for success, a negative value (E_FAIL) for a failure.
// One handle is used by one thread at a time.

using SimConnectResult = std::int32_t;
inline constexpr SimConnectResult SIMCONNECT_S_OK = 0;
inline constexpr SimConnectResult SIMCONNECT_E_FAIL = -1;

struct SimConnectConnection;                       // opaque, owned by the layer
using SIMCONNECT_HANDLE = SimConnectConnection *;

// Every received message starts with this header (little-endian on the wire).
struct SIMCONNECT_RECV {
    std::uint32_t dwSize;    // bytes of the whole message, header included
    std::uint32_t dwVersion;
    std::uint32_t dwID;      // kind of message
};

enum : std::uint32_t {
    SIMCONNECT_RECV_ID_NULL = 0,
    SIMCONNECT_RECV_ID_EXCEPTION = 1,
    SIMCONNECT_RECV_ID_OPEN = 2,
    SIMCONNECT_RECV_ID_QUIT = 3,
    SIMCONNECT_RECV_ID_SIMOBJECT_DATA = 8,
};

enum : std::uint32_t {
    SIMCONNECT_DATATYPE_INT32 = 1,
    SIMCONNECT_DATATYPE_INT64 = 2,
    SIMCONNECT_DATATYPE_FLOAT32 = 3,
    SIMCONNECT_DATATYPE_FLOAT64 = 4,
    SIMCONNECT_DATATYPE_STRING8 = 5,
    SIMCONNECT_DATATYPE_STRING32 = 6,
    SIMCONNECT_DATATYPE_STRING64 = 7,
    SIMCONNECT_DATATYPE_STRING128 = 8,
    SIMCONNECT_DATATYPE_STRING256 = 9,
    SIMCONNECT_DATATYPE_STRING260 = 10,
};

enum : std::uint32_t {
    SIMCONNECT_PERIOD_NEVER = 0,
    SIMCONNECT_PERIOD_ONCE = 1,
    SIMCONNECT_PERIOD_VISUAL_FRAME = 2,
    SIMCONNECT_PERIOD_SIM_FRAME = 3,
    SIMCONNECT_PERIOD_SECOND = 4,
};

enum : std::uint32_t {
    SIMCONNECT_DATA_REQUEST_FLAG_CHANGED = 1,
    SIMCONNECT_DATA_REQUEST_FLAG_TAGGED = 2,
};

inline constexpr std::uint32_t SIMCONNECT_OBJECT_ID_USER = 0;
inline constexpr std::uint32_t SIMCONNECT_UNUSED = 0xFFFFFFFFu; // datum id "not used" (-1)

// Called once per received message, in the thread that calls
// SimConnect_CallDispatch. The message buffer is valid only during the call;
// cbData is the number of bytes of the message that arrived (its dwSize).
using DispatchProc = void (*)(SIMCONNECT_RECV *pData, std::uint32_t cbData, void *pContext);

// Connects to the simulator named by SimConnect.cfg in the application
// directory (default 127.0.0.1, port 500) and waits, a few seconds at most,
// for its answer to the Open request; that answer is the first message
// dispatched. hWnd, userEventWin32 and hEventHandle are accepted for the
// SDK's signature and unused. Every wait of this layer (connect, the Open
// answer, a send to a full socket) gives up within a few milliseconds, as a
// failure and without a log line, once the calling QThread is asked to stop
// (QThread::requestInterruption).
SimConnectResult SimConnect_Open(SIMCONNECT_HANDLE *phSimConnect, const char *szName, void *hWnd,
                                 std::uint32_t userEventWin32, void *hEventHandle,
                                 std::uint32_t configIndex);

SimConnectResult SimConnect_AddToDataDefinition(SIMCONNECT_HANDLE hSimConnect,
                                                std::uint32_t defineId, const char *datumName,
                                                const char *unitsName, std::uint32_t datumType,
                                                float epsilon, std::uint32_t datumId);

SimConnectResult SimConnect_RequestDataOnSimObject(SIMCONNECT_HANDLE hSimConnect,
                                                   std::uint32_t requestId, std::uint32_t defineId,
                                                   std::uint32_t objectId, std::uint32_t period,
                                                   std::uint32_t flags, std::uint32_t origin,
                                                   std::uint32_t interval, std::uint32_t limit);

// Hands every message that has fully arrived to pfcnDispatch, without
// waiting for more (one call reads a bounded amount). cbData equals the
// message's dwSize; the buffer is 8-byte aligned. Fails when the connection
// is gone: closed by the simulator (after the messages that came before the
// close have been handed out), failed, or dropped because a size field was
// impossible. pfcnDispatch must not close the handle.
SimConnectResult SimConnect_CallDispatch(SIMCONNECT_HANDLE hSimConnect, DispatchProc pfcnDispatch,
                                         void *pContext);

SimConnectResult SimConnect_Close(SIMCONNECT_HANDLE hSimConnect);

namespace kelto::platform::simconnect {

// What the calling thread's last SimConnect_Open tried: the address, and
// whether nothing answered there (connection refused or no reply), which is
// what a simulator that does not listen on its IPv4 port looks like.
struct OpenOutcome
{
    ServerAddress server;
    bool nobodyListens = false;
};
OpenOutcome lastOpenOutcome();

} // namespace kelto::platform::simconnect
