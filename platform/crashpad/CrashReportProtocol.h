#pragma once

// The lines the crashed process sends to the handler, and the handler's
// answers. Shared by the client and the handler executable.
namespace kelto::platform::crashreport {

inline constexpr int kHandlerChannelFd = 3;            // the socket, in the handler
inline constexpr char kReadyLine[] = "READY";          // handler -> client, at start
inline constexpr char kCrashLine[] = "CRASH";          // "CRASH <pid> <tid> <signal> <code> <address>"
inline constexpr char kFrameLine[] = "FRAME";          // "FRAME <hex address>", innermost first
inline constexpr char kSymbolsLine[] = "SYMBOLS";      // then one symbol line per frame
inline constexpr char kEndLine[] = "END";              // end of one report
inline constexpr char kDumpWrittenByte = '!';          // handler -> client: dump on disk
inline constexpr int kDumpWaitMs = 10000;              // how long a crashed process waits

} // namespace kelto::platform::crashreport
