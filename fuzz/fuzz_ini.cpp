// Reading and writing settings files: a settings file comes from the user's editor, another system
// or inside a project, so its bytes are untrusted. Every read must end, every write must change
// only its own line, and what was written must read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/IniFile.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vt::IniText original(text);
    for (const char* key : {"Frame", "Capture_delay", "AssembleUsed", ""}) {
        (void)original.Get("Setting", key);
        (void)original.Get("TextTool", key);
    }
    (void)vt::ParseLeadingInt(text);

    // A write reads back, and leaves the other keys as they read before.
    vt::IniText ini(text);
    const auto delay = ini.Get("Setting", "Capture_delay");
    const auto other = ini.Get("Other", "Frame");
    if (ini.Set("Setting", "Frame", "/frames")) {
        Check(ini.Get("Setting", "Frame") == "/frames");
        Check(ini.Get("setting", "FRAME") == "/frames");
        Check(ini.Get("Setting", "Capture_delay") == delay);
        Check(ini.Get("Other", "Frame") == other);
        // Writing the same again changes nothing.
        const std::string once = ini.text();
        Check(ini.Set("Setting", "Frame", "/frames") && ini.text() == once);
    }
    Check(!ini.Set("Setting", "Frame", "a\nb"));
    return 0;
}
