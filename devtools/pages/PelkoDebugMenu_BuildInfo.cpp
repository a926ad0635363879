/*
 * Renders the build settings as one block of labelled text, one setting per line. The constructor
 * hands the static text function to the base page, so the text is put together whenever the page
 * asks for it. The certificate alone takes a detour through a helper that replaces its value.
 */
#include "devtools/pages/PelkoDebugMenu_BuildInfo.h"

#include "services/build/BraskBuildInfo.h"

#include <utility>

namespace {

std::string Line(const char* label, const std::string& value) { return label + value + PelkoDebugMenu::NEW_LINE; }

// The certificate is signing material: the page says whether one is set,
// never what it is, as the build information's own log lines do.
std::string ShownCertificate() {
    // Read only to test for emptiness: an unset certificate leaves the line blank after its label,
    // a set one shows the fixed redacted text.
    const std::string certificate = BraskBuildInfo::_pCertificate();
    return certificate.empty() ? std::string() : std::string(BraskBuildInfo::REDACTED_VALUE);
}

}  // namespace

PelkoDebugMenu_BuildInfo::PelkoDebugMenu_BuildInfo(std::string menuName) : PelkoDebugMenu(std::move(menuName)) {
    AddInfoTextFunction(&GetDebugText, false);
}

std::string PelkoDebugMenu_BuildInfo::GetDebugText() {
    using B = BraskBuildInfo;
    return Line("AppName: ", B::_pAppName()) + Line("BambooVersion: ", B::_pBambooVersion()) +
           Line("BuildDate: ", B::_pBuildDate()) + Line("BuildId: ", B::_pBuildId()) + Line("BundleId: ", B::_pBundleId()) +
           Line("BundleVersion: ", B::_pBundleVersion()) + Line("Certificate: ", ShownCertificate()) +
           Line("Defines: ", B::_pDefines()) + Line("DeviceCapabilities: ", B::_pDeviceCapabilities()) +
           Line("OsVersion: ", B::_pOsVersion()) + Line("Platform: ", B::_pPlatform()) +
           Line("ProjectCode: ", B::_pProjectCode()) + Line("SplitApk: ", std::string(B::_pSplitApk() ? "True" : "False")) +
           Line("Title: ", B::_pTitle()) + Line("Version: ", B::_pVersion());
}
