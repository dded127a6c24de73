/*
 * Turns a result code into its fixed English text, using the code as an index into a table.
 */
#include "telemetry_plugins/sdk/SdkTypes.h"

namespace kelto::sdk {

const char *errorText(int code)
{
    // The order must match ErrorCode: 9, ResponseTimeout, picks the tenth entry.
    static const char *const kTexts[] = {
        "OK.",
        "Failed to initialize HIDAPI.",
        "HID device not found.",
        "HID device interface num error.",
        "Failed to open HID device.",
        "Failed to read HID device.",
        "Failed to write HID device.",
        "SDK not init.",
        "Device not connected.",
        "SendCommandAndWaitForResponse timeout.",
        "Func param input invalid.",
        "Feature not public, if needed, please contact developers",
    };
    // kTaskNotRun, 12, is one past the last index and gets the fallback.
    if (code < 0 || code >= int(sizeof(kTexts) / sizeof(kTexts[0])))
        return "Unknown error.";
    return kTexts[code];
}

} // namespace kelto::sdk
