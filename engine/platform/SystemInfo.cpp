/*
 * Collects device facts from Linux system files, uname, sysconf and the GL context into one
 * DeviceInfo. Current is the way in: it answers with the override if there is one, else with
 * cached host facts, extended by a second cached record while a window is open, and reads the
 * battery fresh into the copy it returns. The small readers return an empty optional when a source
 * is missing or unusable, so each caller picks its own fallback. Names of enum values come from
 * the registry, which RegisterSystemInfo must have filled first.
 */
#include "engine/platform/SystemInfo.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/detail/PlatformRegistration.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <epoxy/gl.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <typeindex>

namespace kiln::SystemInfo {

namespace {

// The back is cut first, so text made only of white space is already empty when the front is
// scanned and comes back as "".
std::string Trim(std::string text) {
    const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isSpace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// A file that can't be opened, an empty file and a blank first line all give nullopt, so callers
// need only one fallback for the three cases.
std::optional<std::string> FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    line = Trim(line);
    if (line.empty()) return std::nullopt;
    return line;
}

/// The value after the first "key<spaces>:" line of a /proc-style file.
std::optional<std::string> KeyedValue(const char* path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (in && std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        // The part before the colon must equal the key once trimmed: "cpu MHz\t\t: 3400.123"
        // matches "cpu MHz", while a longer name that merely starts with the key does not. Lines
        // without a colon are passed over.
        if (colon == std::string::npos || Trim(line.substr(0, colon)) != key) continue;
        // A key with nothing after its colon gives an empty string, not nullopt, and ends the
        // search.
        return Trim(line.substr(colon + 1));
    }
    return std::nullopt;
}

// Reads the leading number and ignores what follows, which lets values with units or fractions
// through: "16384000 kB" gives 16384000 and "3400.123" gives 3400. Only text with no number at its
// start gives nullopt.
std::optional<long long> ParseInteger(const std::string& text, int base = 10) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, base);
    if (end == text.c_str()) return std::nullopt;
    return value;
}

/// The quoted value of KEY="..." in an os-release file.
std::optional<std::string> OsReleaseValue(std::string_view key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (in && std::getline(in, line)) {
        // The size test comes first so that line[key.size()] exists. Requiring '=' right there
        // keeps a longer key with the same beginning from matching.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') continue;
        std::string value = Trim(line.substr(key.size() + 1));
        // Only the opening quote is tested; the last character is dropped with it. A value of just
        // two quotes becomes empty, and the search goes on to the next line.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        if (!value.empty()) return value;
    }
    return std::nullopt;
}

// FNV-1a: each byte is mixed in by XOR before the multiplication, which wraps at 64 bits. The
// caller passes the start value, so one text can give two different hashes.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

/// 32 hex digits from two differently seeded hashes, so the machine id
/// itself never leaves the process.
std::string IdentifierOf(std::string_view source) {
    // The fixed prefix goes into both hashes, so changing it or either seed changes the identifier
    // of every machine.
    const std::string salted = std::string("kiln-device:") + std::string(source);
    // Two hashes of 16 zero-padded digits make 32 characters, plus one for the terminator.
    char text[33];
    std::snprintf(text, sizeof(text), "%016llx%016llx", static_cast<unsigned long long>(Fnv1a(salted, 0xcbf29ce484222325ull)),
                  static_cast<unsigned long long>(Fnv1a(salted, 0x84222325cbf29ce4ull)));
    return text;
}

int MegabytesOfKilobytes(long long kilobytes) { return static_cast<int>(kilobytes / 1024); }

int ProcessorFrequencyMHz() {
    // cpufreq reports kHz, so 4200000 becomes 4200. The /proc/cpuinfo fallback is already in MHz
    // and just loses its fraction.
    if (auto khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
        if (auto value = ParseInteger(*khz)) return static_cast<int>(*value / 1000);
    if (auto mhz = KeyedValue("/proc/cpuinfo", "cpu MHz"))
        if (auto value = ParseInteger(*mhz)) return static_cast<int>(*value);
    return kUnknownNumber;
}

int SystemMemoryMB() {
    // MemTotal is given in kilobytes: 16384000 kB becomes 16000 MB. The page count from sysconf is
    // used only if that line can't be read.
    if (auto total = KeyedValue("/proc/meminfo", "MemTotal"))
        if (auto kb = ParseInteger(*total)) return MegabytesOfKilobytes(*kb);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, so the byte count doesn't overflow where long has 32 bits. For
    // example, 4194304 pages of 4096 bytes give 16384 MB.
    if (pages > 0 && pageSize > 0) return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    return kUnknownNumber;
}

// The files hold hexadecimal text, and base 16 also accepts the "0x" in front: "0x1234" gives
// 4660.
int PciId(const char* path) {
    if (auto text = FirstLine(path))
        if (auto value = ParseInteger(*text, 16)) return static_cast<int>(*value);
    return kUnknownNumber;
}

/// What never changes during a run: read once.
DeviceInfo ReadHostFacts() {
    DeviceInfo info;
    utsname names{};
    const bool haveNames = uname(&names) == 0;
    const std::string machine = haveNames ? names.machine : "";

    info.deviceModel = FirstLine("/sys/devices/virtual/dmi/id/product_name").value_or(kUnknownText);
    // Must be set before the identifier below, which hashes this name when the machine id can't be
    // read.
    info.deviceName = haveNames && names.nodename[0] ? names.nodename : kUnknownText;
    info.deviceType = DeviceType::Desktop;
    info.deviceUniqueIdentifier = IdentifierOf(FirstLine("/etc/machine-id").value_or(info.deviceName));

    info.operatingSystem = "Linux";
    if (haveNames) info.operatingSystem += std::string(" ") + names.release;
    if (auto pretty = OsReleaseValue("PRETTY_NAME")) info.operatingSystem += " " + *pretty;
    if (!machine.empty()) info.operatingSystem += " " + machine;
    info.operatingSystemFamily = OperatingSystemFamily::Linux;

    // Some processors list no model name; the machine name from uname then stands in, and "n/a" if
    // that is missing too.
    const std::string model = KeyedValue("/proc/cpuinfo", "model name").value_or("");
    info.processorType = !model.empty() ? model : (!machine.empty() ? machine : kUnknownText);
    // sysconf returns -1 on failure, which the lower bound turns into 1.
    info.processorCount = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    info.processorFrequency = ProcessorFrequencyMHz();
    info.systemMemorySize = SystemMemoryMB();

    // Headless values. ReadGraphicsFacts later overwrites the texts in its own copy, but leaves
    // the two PCI ids and npotSupport as they are set here.
    info.graphicsDeviceName = kUnknownText;
    info.graphicsDeviceVendor = kUnknownText;
    info.graphicsDeviceVersion = kUnknownText;
    info.graphicsDeviceID = PciId("/sys/class/drm/card0/device/device");
    info.graphicsDeviceVendorID = PciId("/sys/class/drm/card0/device/vendor");
    info.maxTextureSize = Texture2D::kMaxSize;
    info.npotSupport = NPOTSupport::Full;
    return info;
}

// glGetString returns null when it fails; null and empty text both become "n/a".
std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text && *text ? std::string(text) : std::string(kUnknownText);
}

int GlInteger(GLenum name) {
    // Starts at 0 because a failed query leaves the variable untouched; 0 then reads as unknown.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value > 0 ? value : kUnknownNumber;
}

/// The drawing side, read from the current GL context.
void ReadGraphicsFacts(DeviceInfo& info) {
    const int version = epoxy_gl_version();   // 45 for 4.5
    info.graphicsDeviceName = GlText(GL_RENDERER);
    info.graphicsDeviceVendor = GlText(GL_VENDOR);
    info.graphicsDeviceVersion = "OpenGL " + GlText(GL_VERSION);
    info.graphicsDeviceType = epoxy_is_desktop_gl() ? GraphicsDeviceType::OpenGLCore : GraphicsDeviceType::OpenGLES3;
    info.graphicsShaderLevel = version;
    // The smaller of the driver's and the engine's limit counts. If the query fails, the engine
    // limit from ReadHostFacts stays.
    if (const int glMax = GlInteger(GL_MAX_TEXTURE_SIZE); glMax > 0) info.maxTextureSize = std::min(glMax, Texture2D::kMaxSize);
    info.supportedRenderTargetCount = GlInteger(GL_MAX_DRAW_BUFFERS);
    // The memory query belongs to this extension, so it is made only where the driver lists it;
    // elsewhere the size stays -1.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        constexpr GLenum kDedicatedVideoMemoryKb = 0x9047;
        if (const int kb = GlInteger(kDedicatedVideoMemoryKb); kb > 0) info.graphicsMemorySize = MegabytesOfKilobytes(kb);
    }
    info.supports3DTextures = true;
    info.supportsComputeShaders = version >= 43 || epoxy_has_gl_extension("GL_ARB_compute_shader");
    info.supportsImageEffects = true;
    info.supportsRenderTextures = true;
    info.supportsRenderToCubemap = true;
    info.supportsShadows = true;
    info.supportsSparseTextures = epoxy_has_gl_extension("GL_ARB_sparse_texture");
}

void ReadBattery(DeviceInfo& info) {
    // Both fields are set to unknown first, so a machine without BAT0 reports -1 and Unknown. A
    // capacity of "87" gives 0.87, and values above 100 are held at 1.
    info.batteryLevel = -1.0f;
    info.batteryStatus = BatteryStatus::Unknown;
    if (auto capacity = FirstLine("/sys/class/power_supply/BAT0/capacity"))
        if (auto percent = ParseInteger(*capacity)) info.batteryLevel = std::clamp(static_cast<float>(*percent) / 100.0f, 0.0f, 1.0f);
    const std::string status = FirstLine("/sys/class/power_supply/BAT0/status").value_or("");
    if (status == "Charging") info.batteryStatus = BatteryStatus::Charging;
    else if (status == "Discharging") info.batteryStatus = BatteryStatus::Discharging;
    else if (status == "Not charging") info.batteryStatus = BatteryStatus::NotCharging;
    else if (status == "Full") info.batteryStatus = BatteryStatus::Full;
}

struct State {
    std::optional<DeviceInfo> host;
    // Kept apart from host so that closing the window can drop it without reading the host files
    // again.
    std::optional<DeviceInfo> withGraphics;   // host plus the window's context
    std::optional<DeviceInfo> override;
};

State& S() {
    static ContextSlot<State> state;
    return state.Get();
}


template <class E>
std::string RegisteredName(E value) {
    // An enum type that was not registered and a value without an entry both give an empty string.
    const EnumInfo* info = EnumRegistry::Find(std::type_index(typeid(E)));
    const std::string* name = info ? info->NameOf(static_cast<std::int64_t>(value)) : nullptr;
    return name ? *name : std::string();
}

}  // namespace

DeviceInfo Current() {
    State& state = S();
    // Checked before anything is read, so with an override set neither the host files nor GL are
    // touched, and its battery values stay as given.
    if (state.override) return *state.override;
    if (!state.host) state.host = ReadHostFacts();
    DeviceInfo info;
    if (Window::isOpen()) {
        if (!state.withGraphics) {
            state.withGraphics = *state.host;
            // Needs a current GL context, hence the window test above. It fills a copy of the host
            // facts and leaves the headless record unchanged.
            ReadGraphicsFacts(*state.withGraphics);
        }
        info = *state.withGraphics;
    } else {
        state.withGraphics.reset();   // a later window may bring another context
        info = *state.host;
    }
    // Works on the returned copy, after the caches, so a battery value is not stored with the
    // cached facts.
    ReadBattery(info);
    return info;
}

void SetOverride(const DeviceInfo& info) { S().override = info; }

void ClearOverride() { S().override.reset(); }

bool HasOverride() { return S().override.has_value(); }

std::string NameOf(DeviceType value) { return RegisteredName(value); }
std::string NameOf(OperatingSystemFamily value) { return RegisteredName(value); }
std::string NameOf(NPOTSupport value) { return RegisteredName(value); }
std::string NameOf(GraphicsDeviceType value) { return RegisteredName(value); }
std::string NameOf(BatteryStatus value) { return RegisteredName(value); }

}  // namespace kiln::SystemInfo

namespace kiln::detail {
// The numbers must match the enumerators in the header: NameOf converts its value to an integer
// and looks it up here, so a mismatch would print the wrong name or none.
void RegisterSystemInfo() {
    RegisterEnum<DeviceType>("DeviceType", {{"Unknown", 0}, {"Handheld", 1}, {"Console", 2}, {"Desktop", 3}});
    RegisterEnum<OperatingSystemFamily>("OperatingSystemFamily", {{"Other", 0}, {"MacOSX", 1}, {"Windows", 2}, {"Linux", 3}});
    RegisterEnum<NPOTSupport>("NPOTSupport", {{"None", 0}, {"Restricted", 1}, {"Full", 2}});
    RegisterEnum<GraphicsDeviceType>("GraphicsDeviceType", {{"Null", 0}, {"OpenGLCore", 1}, {"OpenGLES3", 2}, {"Vulkan", 3}});
    RegisterEnum<BatteryStatus>("BatteryStatus",
                                {{"Unknown", 0}, {"Charging", 1}, {"Discharging", 2}, {"NotCharging", 3}, {"Full", 4}});
}
}  // namespace kiln::detail
