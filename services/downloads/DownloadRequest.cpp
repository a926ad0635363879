/*
 * Fetches one address from the first source that serves it: the saved copy, the copy packaged with
 * the application, then the network. download() picks the source and a Start method sends the
 * request; from then on an update object calls Step() each frame until success() or fail() ends
 * the run or starts it again with another source. Network results can be written to the cache with
 * their response headers, and those headers later decide whether a saved copy is still in date.
 * The flags and _downloadLocation carry the decisions between these calls, so the order in which
 * they are set matters. Changing the address or the data folder recomputes every derived path
 * through parseURL().
 */
#include "services/downloads/DownloadRequest.h"

#include "engine/core/GameObject.h"
#include "engine/net/PackedAssetUrl.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/AssetBundle.h"

#include "foundation/files/FileHelper.h"
#include "foundation/ui/UpdateForwarder.h"
#include "services/downloads/DownloadCacheInfo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view TIMED_OUT_TEXT = "Download request timed out";

// The error_code form makes an unreadable or missing path count as "no file" instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// File names are appended straight to the result, so the slash must be there. An empty folder
// becomes "/".
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, because an empty text is found at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A bundle that is to be cached is fetched as plain bytes, because the cache file is written from
// them; AcceptTransfer then builds the bundle from memory. The caching flag counts for local reads
// too.
kiln::DownloadHandlerType HandlerFor(EDownloadAssetType type, bool isCaching) {
    if (type == EDownloadAssetType::ASSET_BUNDLE && !isCaching) return kiln::DownloadHandlerType::AssetBundle;
    if (type == EDownloadAssetType::TEXTURE) return kiln::DownloadHandlerType::Texture;
    return kiln::DownloadHandlerType::Buffer;
}

// Writes the bytes beside the target and renames them over it, so a failed
// write never leaves a half cache file behind. "" on success, else the reason.
std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and can replace the target in one step. The inner block closes the stream before that
    // rename.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot open '" + temporary + "'";
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return "cannot write '" + temporary + "'";
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return "cannot replace '" + path + "'";
    }
    return {};
}

// Rounds down to one decimal for the log: 1.27 gives "1.2".
std::string Tenths(float seconds) {
    std::ostringstream out;
    out << std::floor(seconds * 10.0f) / 10.0f;
    return out.str();
}

// Progress in the units the stall test compares (clamped before the conversion).
int ProgressUnits(float progress) {
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    // Whole numbers make "no progress since the last frame" an exact comparison. 0.5 becomes
    // 50000, and dividing by 1000 gives the 50 percent shown in the log.
    return static_cast<int>(std::floor(clamped * 100000.0f));
}

// Stream output drops trailing zeros, so a timeout of 30 is logged as "30" and not "30.000000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

const std::vector<std::string_view>& DownloadRequest::URL_FILENAME_PARTS_TO_REPLACE() {
    static const std::vector<std::string_view> parts = {"://", ".", "/", "?", "&", "="};
    return parts;
}

// Compared with the result of UrlExtension, so entries must be lower case and without a dot.
const std::vector<std::string_view>& DownloadRequest::IMAGE_FILE_EXTENSIONS() {
    static const std::vector<std::string_view> extensions = {"png", "jpeg", "jpg", "bmp", "gif", "tiff", "ppm", "pgm", "pbm", "pnm"};
    return extensions;
}

// Both folders are set before parseURL() runs, because it joins them with the file name.
DownloadRequest::DownloadRequest()
    : _dataPath(WithTrailingSlash(kiln::Application::persistentDataPath())), _streamingPath(kiln::PackedAssetUrl::PackagePath()) {
    parseURL();
}

DownloadRequest::~DownloadRequest() {
    // The update object may outlive us by a frame: it must not call back.
    DestroyUpdateObject();
    AbortTransfer();
    if (_localHeaderInfoDownload_KilnWebRequest) _localHeaderInfoDownload_KilnWebRequest->Abort();
}

// ---- IWebRequest --------------------------------------------------------------

void DownloadRequest::Send() { download(); }

// Registers the listener for both outcomes, so it hears of the end of a run however it ends. The
// returned id is that of the fail listener; an empty function is not registered and gives 0.
std::uint64_t DownloadRequest::Add_pOnResult(DOnResult onResult) {
    if (!onResult) return 0;
    onSuccessCallBack.Add([onResult](DownloadRequest&) { onResult(); });
    return onFailCallback.Add([onResult](DownloadRequest&) { onResult(); });
}

void DownloadRequest::Remove_pOnResult(std::uint64_t) {
    throw std::logic_error("DownloadRequest: removing a result listener is not implemented");
}

std::string DownloadRequest::ToString() const {
    return "DownloadRequest [" + (requestName.empty() ? Shown(_requestURL) : requestName) + "]";
}

// ---- Names and paths ------------------------------------------------------------

void DownloadRequest::requestUrl(std::string_view url) {
    // Compares with the address as it was given, not with the rewritten _requestURL. Setting the
    // same address again therefore does not call the parse listeners.
    if (url == _rawURL) return;
    _rawURL = std::string(url);
    parseURL();
}

void DownloadRequest::dataPath(std::string_view folder) {
    // The slash is added before the comparison, so "cache" and "cache/" count as the same folder.
    const std::string withSlash = WithTrailingSlash(std::string(folder));
    if (withSlash == _dataPath) return;
    _dataPath = withSlash;
    parseURL();
}

std::string DownloadRequest::GenerateFileNameFromURL(std::string_view url) { return DownloadCacheInfo::GenerateFileNameFromURL(url); }

void DownloadRequest::parseURL() {
    // Works on a copy so that _rawURL stays as the caller set it and a later parse starts from the
    // original text again. The listeners run before the file type is replaced, and every name
    // below is derived from the final _requestURL.
    std::string url = _rawURL;
    _pOnParseUrl.Invoke(url);
    url = ReplaceAll(std::move(url), ASSET_BUNDLE_DEFAULT_FILETYPE, ASSET_BUNDLE_MOBILE_FILETYPE);
    _requestURL = url;
    fileName = GenerateFileNameFromURL(_requestURL);
    localFilePath = _dataPath + fileName;
    streamingFilePath = _streamingPath + fileName;
    // The header path is built from the body's path, so the two files stay a pair and must be
    // recomputed together.
    _persistantHeaderInfoFilePath = DownloadCacheInfo::HeaderInfoPath(localFilePath);
    _streamingHeaderInfoFilePath = DownloadCacheInfo::HeaderInfoPath(streamingFilePath);
    const std::string extension = DownloadCacheInfo::UrlExtension(_requestURL);
    const auto& images = IMAGE_FILE_EXTENSIONS();
    // An image extension overrides an asset type set earlier. With any other extension the current
    // type is left as it is.
    if (!extension.empty() && std::find(images.begin(), images.end(), extension) != images.end()) SetAssetType(EDownloadAssetType::TEXTURE);
}

bool DownloadRequest::hasLocalFile() const { return IsFile(localFilePath); }
bool DownloadRequest::hasLocalHeaderFile() const { return IsFile(_persistantHeaderInfoFilePath); }
bool DownloadRequest::hasLocalStreamingFile() const { return IsFile(streamingFilePath); }
bool DownloadRequest::hasLocalStreamingHeaderFile() const { return IsFile(_streamingHeaderInfoFilePath); }

// ---- Start ------------------------------------------------------------------------

void DownloadRequest::download() {
    // The first pass goes through preProcessRequest(), which sets the flag and calls back here.
    // ClearRestartFlags() clears it, so a restart after an out-of-date copy is preprocessed again.
    if (!_hasPreprocessed) {
        preProcessRequest();
        return;
    }
    // Each pass through here gives its source a full set of retries. Retry() calls the Start
    // methods directly and so keeps the count.
    numAttempts = 0;
    Log("Starting download...");
    if (hasLocalFile() && doLocalDownload) {
        Log("Downloading local file.");
        StartLocal();
    } else if (_hasTriedStreamingAssets || !doLocalDownload) {
        if (!doRemoteDownload) {
            // No remote transfer takes place, so a REMOTE left over from an earlier run must not
            // stand.
            if (_downloadLocation == DownloadLocation::REMOTE) _downloadLocation = DownloadLocation::LOCAL_PERSISTANT;
            Log("Unable to download local file.");
            fail();
        } else if (doLocalDownload) {
            Log("File locations [" + localFilePath + "] and [" + streamingFilePath + "] were checked for existing asset and none were found.");
            Log("No local copy of asset [" + requestName + "] exists. Starting download from [" + Shown(_requestURL) + "]");
            StartRemote();
        } else {
            Log("Forcing new download from [" + Shown(_requestURL) + "]");
            StartRemote();
        }
    } else {
        // Reached when there is no saved copy and the packaged one has not been tried. Its
        // existence is not tested here: a missing file shows up as a failed transfer, and fail()
        // then comes back to download() with the flag set.
        Log("Downloading local file from streaming assets");
        StartLocal();
    }
}

void DownloadRequest::preProcessRequest() {
    // Must be set before the call, or download() and this method would call each other without
    // end.
    _hasPreprocessed = true;
    download();
}

// AcceptTransfer() hands an accepted transfer over here; this step goes straight on to success().
void DownloadRequest::postProcessResponse() { success(); }

void DownloadRequest::onPreProcessComplete() {
    _hasPreprocessed = true;
    download();
}

void DownloadRequest::onPostProcessComplete() { success(); }

void DownloadRequest::StartLocal() {
    _currentStatus = DownloadStatus::DOWNLOADING;
    // Starts the stall test afresh. _pErrorString() reads the same timer, so an old value would
    // report a timeout for the new transfer.
    _lastBytes = 0;
    _timeoutTimer = 0.0f;
    // Looks at the disk again on every start, so a retry switches source if the saved file has
    // appeared or gone in the meantime.
    _downloadLocation = hasLocalFile() ? DownloadLocation::LOCAL_PERSISTANT : DownloadLocation::LOCAL_STREAMING;
    MakeUpdateObject();
    std::string url = FileHelper::AddLocalFileUrlScheme(_downloadLocation == DownloadLocation::LOCAL_PERSISTANT ? localFilePath : streamingFilePath);
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING) url = std::string(kiln::PackedAssetUrl::SCHEME_PREFIX) + url;
    Log("Downloading from Local file path [" + url + "]");
    // Fixes the library for this transfer. TransferStep() and the response getters test this copy,
    // so a later change of _downloadLibrary does not disturb them.
    _downloadLibraryUsed = _downloadLibrary;
    if (_downloadLibraryUsed != EDownloadLibrary::KILN_WEBREQUEST) {
        if (_downloadLibraryUsed == EDownloadLibrary::UNSUPPORTED_PLUGIN)
            kiln::Debug::LogError("[DownloadRequest] Download library 'UNSUPPORTED_PLUGIN' is not supported");
        return;
    }
    // Has to come before _kilnWebRequest is replaced, as it reaches the old transfer through that
    // pointer.
    AbortTransfer();
    // Packed copies are files of the streaming-assets folder on this build.
    const std::string readable = kiln::PackedAssetUrl::ToFileUrl(url).value_or(url);
    _kilnWebRequest = kiln::WebRequest::Get(readable);
    // Must stand between creation and Send(): once the request is sent, CreateDownloadHandler()
    // leaves it alone.
    CreateDownloadHandler();
    _kilnWebRequest->Send();
}

void DownloadRequest::StartRemote() {
    _lastBytes = 0;
    _timeoutTimer = 0.0f;
    _currentStatus = DownloadStatus::DOWNLOADING;
    // This value is what allows WritePersistentCopy() and WriteHeaderInfo() to write; transfers
    // from local sources do not touch the cache.
    _downloadLocation = DownloadLocation::REMOTE;
    MakeUpdateObject();
    _downloadLibraryUsed = _downloadLibrary;
    if (_downloadLibraryUsed != EDownloadLibrary::KILN_WEBREQUEST) {
        if (_downloadLibraryUsed == EDownloadLibrary::UNSUPPORTED_PLUGIN)
            kiln::Debug::LogError(formData.empty() && !_postData.empty()
                                      ? "[DownloadRequest] Download library 'UNSUPPORTED_PLUGIN' cannot post raw data"
                                      : "[DownloadRequest] Download library 'UNSUPPORTED_PLUGIN' is not supported");
        Log("Request sent [" + Shown(_requestURL) + "]");
        return;
    }
    AbortTransfer();
    // Form fields take precedence over raw post data, and without either the request is a GET.
    // When both are set, the raw data is not sent.
    if (!formData.empty()) {
        kiln::WebForm form;
        for (const FormDataEntry& entry : formData) form.AddField(entry.key, entry.value);
        _kilnWebRequest = kiln::WebRequest::Post(_requestURL, form);
    } else if (!_postData.empty()) {
        _kilnWebRequest = kiln::WebRequest::Post(_requestURL, _postData, "application/json");
    } else {
        _kilnWebRequest = kiln::WebRequest::Get(_requestURL);
    }
    // Added after the request has been created, whichever of the three forms it took, and before
    // it is sent.
    for (const auto& [name, value] : formHeaders) _kilnWebRequest->SetRequestHeader(name, value);
    CreateDownloadHandler();
    _kilnWebRequest->Send();
    Log("Request sent [" + Shown(_requestURL) + "]");
}

void DownloadRequest::CreateDownloadHandler() {
    if (_downloadLibraryUsed != EDownloadLibrary::KILN_WEBREQUEST) {
        kiln::Debug::LogError(std::string("[DownloadRequest] Download library '") + ::ToString(_downloadLibraryUsed) +
                              "' does not use download handlers");
        return;
    }
    if (!_kilnWebRequest) {
        kiln::Debug::LogError("[DownloadRequest] _kilnWebRequest is null");
        return;
    }
    if (_kilnWebRequest->isSent()) return;
    _kilnWebRequest->SetDownloadHandler(HandlerFor(_assetTypeExpected, doCacheDownload));
}

// The handler for a transfer is chosen when it starts, so a change during a running one does not
// alter its handler. AcceptTransfer() reads the new type all the same and checks the handler's own
// type separately. The message is logged even with doDebug off.
void DownloadRequest::SetAssetType(EDownloadAssetType type) {
    _assetTypeExpected = type;
    kiln::Debug::Log(std::string("[DownloadRequest] Asset type expected: ") + ::ToString(type));
}

// ---- Per-frame step -----------------------------------------------------------------

void DownloadRequest::Step() {
    // A listener called further down may release the last owner of this request; the local pointer
    // keeps it alive until the step returns. It is null when no shared_ptr owns the object.
    const std::shared_ptr<DownloadRequest> keepAlive = weak_from_this().lock();
    if (doVerboseDebug)
        Log(std::string("Updating [") + ::ToString(_downloadLocation) + "] download using [" + ::ToString(_downloadLibraryUsed) +
            "]. Current status [" + ::ToString(_currentStatus) + "]");
    // Stands before the status test because the header file is read after the body, when the
    // status is already SUCCEEDED. If the read ends in a restart, the status is DOWNLOADING again
    // and the new transfer is stepped in this same frame.
    if (_downloadLibrary == EDownloadLibrary::KILN_WEBREQUEST) HeaderInfoReadStep();
    if (_currentStatus != DownloadStatus::DOWNLOADING) return;
    TransferStep();
    // Also called in the frame in which the transfer ended, after the success or fail listeners.
    _pOnUpdateDownload.Invoke();
}

// Detects a stall, not a long download: any change of progress sets the timer back to zero. With a
// timeout of 10, progress resting at 50000 for more than 10 seconds gives true, while a move to
// 50001 starts the count again. A negative timeout turns the test off. The transfer and the header
// read share the timer and _lastBytes, so each start resets both.
bool DownloadRequest::TimeoutTest(int progress) {
    if (progress == _lastBytes) {
        // Unscaled time keeps the count running when the game is paused or slowed down.
        _timeoutTimer += kiln::Time::unscaledDeltaTime();
        if (doVerboseDebug) Log("Updating timeout [" + Tenths(_timeoutTimer) + "/" + Number(_requestTimeout) + "]");
    } else {
        _timeoutTimer = 0.0f;
        if (doVerboseDebug) Log("Updating progress [" + Number(static_cast<float>(progress) / 1000.0f) + "%]");
    }
    _lastBytes = progress;
    return _requestTimeout >= 0.0f && _timeoutTimer > _requestTimeout;
}

void DownloadRequest::TransferStep() {
    if (_downloadLibraryUsed != EDownloadLibrary::KILN_WEBREQUEST) return;
    if (!_kilnWebRequest) {
        if (_currentStatus == DownloadStatus::DOWNLOADING) {
            _currentStatus = DownloadStatus::FAILED;
            Log("Download became null.");
            fail();
        } else {
            _currentStatus = DownloadStatus::NOT_DOWNLOADING;
        }
        return;
    }
    const kiln::WebRequest& request = *_kilnWebRequest;
    // Runs every frame, even when the request is done, so the wait for its download handler in
    // AcceptTransfer() is limited by the timeout as well.
    const bool timedOut = TimeoutTest(ProgressUnits(request.downloadProgress()));
    const bool isDone = request.isDone();
    const bool hasError = isDone && request.result() != kiln::WebRequest::Result::Success;
    if (!timedOut && !isDone) return;
    // A timeout outweighs a success reported in the same frame: such a transfer is retried, not
    // accepted.
    if (!hasError && !timedOut) {
        AcceptTransfer();
        return;
    }
    if (timedOut)
        Log("Timed out after [" + Number(_requestTimeout) + "] seconds.");
    else
        Log("Error [" + request.error() + "]");
    RetryOrFail();
}

void DownloadRequest::AcceptTransfer() {
    const kiln::WebRequest& request = *_kilnWebRequest;
    // The request can be done before its handler is. Returning without a status change makes the
    // next Step() try again.
    if (!request.downloadHandler().isDone()) return;
    const long code = request.responseCode();
    _hasBeenDownloaded = true;
    Log("Download complete. Response code [" + std::to_string(code) + "]");
    // Must precede WriteHeaderInfo(), which saves this map, and parseDownloadTime(), which reads
    // the date and lifetime from it.
    CaptureResponseHeaders();
    const bool isBundleHandler = request.downloadHandler().type() == kiln::DownloadHandlerType::AssetBundle;
    if (_assetTypeExpected == EDownloadAssetType::ASSET_BUNDLE) {
        if (isBundleHandler) {
            _assetBundleFromKilnWebRequest = request.downloadHandler().assetBundle();
        } else {
            const auto& bytes = request.downloadHandler().data();
            // The handler delivered plain bytes, so the bundle is built from them here, named
            // after the request or, without a name, after the cache file.
            _assetBundleFromKilnWebRequest = kiln::AssetBundle::LoadFromMemory(std::span<const std::uint8_t>(bytes.data(), bytes.size()),
                                                                              requestName.empty() ? fileName : requestName);
        }
    }
    // A refused response must not reach the cache, so the checks come before the writes.
    if (code == 206) {
        Log("Download had response code 206 ( partial content )");
        RetryOrFail();
        return;
    }
    if (request.downloadHandler().type() == kiln::DownloadHandlerType::Texture && doFail8x8Textures) {
        const kiln::Texture2D* texture = request.downloadHandler().texture();
        if (texture && texture->width() == 8 && texture->height() == 8) {
            Log("Download had 8x8 pixel texture. Assuming failed/corrupt download.");
            RetryOrFail();
            return;
        }
    }
    // The body is written first and the header file only if that worked, so a failed body write
    // does not pair new headers with an old file. A write error is not retried: the request ends
    // through fail() although the data arrived. A bundle handler skips both writes.
    if (!isBundleHandler && (!WritePersistentCopy() || !WriteHeaderInfo())) {
        _hasEncounteredFatalError = true;
        _currentStatus = DownloadStatus::ERROR;
        fail();
        return;
    }
    // Must be set before success() is reached, because parseDownloadTime() does nothing in any
    // other status.
    _currentStatus = DownloadStatus::SUCCEEDED;
    postProcessResponse();
}

void DownloadRequest::RetryOrFail() {
    // Counts retries, not transfers: with maxAttempts at 3 the source is tried once and then three
    // more times, four transfers in all.
    if (numAttempts < maxAttempts) {
        Retry();
        return;
    }
    _currentStatus = DownloadStatus::FAILED;
    fail();
}

void DownloadRequest::Retry() {
    Log("Retrying download...");
    ++numAttempts;
    // Stays with the kind of source that failed. Moving from the packaged copy to another source
    // is left to fail(), after the retries are used up.
    if (_downloadLocation == DownloadLocation::REMOTE)
        StartRemote();
    else
        StartLocal();
}

// Lets a caller reject content that this class had accepted. It draws on the retries left from the
// last download(), and ends in fail() when there are none.
void DownloadRequest::FailedExternalVarification() {
    Log("Download has failed external verification.");
    RetryOrFail();
}

// ---- Ends ---------------------------------------------------------------------------

void DownloadRequest::fail() {
    const std::shared_ptr<DownloadRequest> keepAlive = weak_from_this().lock();
    // A failed packaged copy does not end the request yet. Setting the flag first makes download()
    // choose another source and lets a second failure through to the listeners, so this happens
    // once per run.
    if (!_hasTriedStreamingAssets && _downloadLocation == DownloadLocation::LOCAL_STREAMING) {
        _hasTriedStreamingAssets = true;
        download();
        return;
    }
    Log("Request failed [" + _pErrorString().value_or("") + "]");
    // The update object goes before the listeners are called, so one that sends the request again
    // gets a new object that is not destroyed behind its back.
    DestroyUpdateObject();
    onFailCallback.Invoke(*this);
}

void DownloadRequest::success() {
    const std::shared_ptr<DownloadRequest> keepAlive = weak_from_this().lock();
    // A local copy needs its saved headers before its age can be judged. The read ends by calling
    // success() again, with the flag now set, and the method then continues below. A remote
    // transfer already has its headers.
    if (doLocalHeaderInfo && !_hasCheckedForLocalHeaderInfo && _downloadLocation != DownloadLocation::REMOTE) {
        StartHeaderInfoRead();
        return;
    }
    // Comes before both age tests because it can switch doUseCacheTimeout off.
    parseDownloadTime();
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING && doUseCacheTimeout && !_pIsCacheInDate()) {
        Log("Streaming assets copy was out of date. Checking persistant location");
        DestroyUpdateObject();
        ClearRestartFlags();
        // Without this, download() would find no saved copy and read the same out-of-date packaged
        // file again. A saved copy is tried next, otherwise the network.
        _hasTriedStreamingAssets = true;
        download();
        return;
    }
    if (_downloadLocation != DownloadLocation::REMOTE && doUseCacheTimeout && !_pIsCacheInDate()) {
        Log("Locally cached copy was out of date. Downloading remotely");
        DestroyUpdateObject();
        _hasTriedStreamingAssets = false;
        ClearRestartFlags();
        // Forces download() past the saved file to the network. Both settings stay off for later
        // runs of this object. With doRemoteDownload off the run ends in fail(), so an out-of-date
        // copy is not handed out as a success.
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        download();
        return;
    }
    DestroyUpdateObject();
    onSuccessCallBack.Invoke(*this);
}

// Leaves _hasTriedStreamingAssets to the callers, since success() needs it true in one restart and
// false in the other.
void DownloadRequest::ClearRestartFlags() {
    _hasBeenDownloaded = false;
    _hasEncounteredFatalError = false;
    _hasPreprocessed = false;
    _hasDLDateBeenSet = false;
    _hasCacheTimeoutBeenSet = false;
}

// Stops the per-frame steps and lets the next Send() begin with preprocessing and the packaged
// copy. Settings that success() switched off are not restored.
void DownloadRequest::ClearDownload() {
    DestroyUpdateObject();
    _hasTriedStreamingAssets = false;
    ClearRestartFlags();
}

// ---- Cache ----------------------------------------------------------------------------

void DownloadRequest::CaptureResponseHeaders() {
    // Drops the headers of the previous transfer; they would otherwise survive, since emplace does
    // not overwrite.
    _responseHeaders.clear();
    if (!_kilnWebRequest) return;
    for (const auto& [name, value] : _kilnWebRequest->GetResponseHeaders()) _responseHeaders.emplace(name, value);
}

bool DownloadRequest::CreateDataFolder() {
    std::error_code ec;
    if (fs::is_directory(_dataPath, ec)) return true;
    Log("Directory [" + _dataPath + "] did not exist, attempting to Create.");
    fs::create_directories(_dataPath, ec);
    // Tests the result too, because a path that already exists as something other than a folder
    // has to count as failure.
    if (ec || !fs::is_directory(_dataPath)) {
        kiln::Debug::LogError("Failed to Create directory, EXEPTION: " + (ec ? ec.message() : std::string("not a folder")) + " [" +
                              _dataPath + "]");
        return false;
    }
    return true;
}

bool DownloadRequest::WritePersistentCopy() {
    // True means "nothing went wrong", which includes having nothing to write. Content read from a
    // local source is not saved again.
    if (!doCacheDownload || _downloadLocation != DownloadLocation::REMOTE) return true;
    Log("Download complete. Writing download to file [" + localFilePath + "]");
    if (!CreateDataFolder()) return false;
    const auto& bytes = _kilnWebRequest->downloadHandler().data();
    const std::string error = WriteWholeFile(localFilePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!error.empty()) {
        kiln::Debug::LogError("Failed to write download [" + requestName + "] to file! Error [" + error + "]");
        return false;
    }
    return true;
}

bool DownloadRequest::WriteHeaderInfo() {
    // Like the body, headers are saved for remote transfers only; saved again after a local read,
    // they would replace the real download date.
    if (!doCacheHeaderInfo || _downloadLocation != DownloadLocation::REMOTE) return true;
    const std::string text = DownloadCacheInfo::SerializeHeaders(_responseHeaders);
    Log("Header info save location [" + _persistantHeaderInfoFilePath + "]");
    if (!CreateDataFolder()) return false;
    const std::string error = WriteWholeFile(_persistantHeaderInfoFilePath, text);
    if (!error.empty()) {
        kiln::Debug::LogError("Failed to write header info to file! Error [" + error + "]");
        return false;
    }
    return true;
}

void DownloadRequest::StartHeaderInfoRead() {
    // Set before the read starts, so that the second call of success() does not ask for the file
    // again, even when the read fails.
    _hasCheckedForLocalHeaderInfo = true;
    _lastBytes = 0;
    _timeoutTimer = 0.0f;
    MakeUpdateObject();
    std::string url;
    // The headers are taken from beside the copy that was just read, packaged or saved.
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING)
        url = std::string(kiln::PackedAssetUrl::SCHEME_PREFIX) + FileHelper::AddLocalFileUrlScheme(_streamingHeaderInfoFilePath);
    else
        url = FileHelper::AddLocalFileUrlScheme(_persistantHeaderInfoFilePath);
    Log("Fetching local header info from [" + url + "]");
    if (_downloadLibrary != EDownloadLibrary::KILN_WEBREQUEST) return;
    _localHeaderInfoDownload_KilnWebRequest = kiln::WebRequest::Get(kiln::PackedAssetUrl::ToFileUrl(url).value_or(url));
    _localHeaderInfoDownload_KilnWebRequest->Send();
}

void DownloadRequest::HeaderInfoReadStep() {
    // A member that is set means a header read is running; outside one this step costs nothing.
    if (!_localHeaderInfoDownload_KilnWebRequest) return;
    const kiln::WebRequest& read = *_localHeaderInfoDownload_KilnWebRequest;
    if (read.isDone() && read.result() != kiln::WebRequest::Result::Success) {
        Log("local header file download failed. Error [" + read.error() + "]");
        // Missing headers do not fail the request. EndHeaderInfoRead() goes on to success() either
        // way, where the age is judged without them.
        EndHeaderInfoRead(false);
    } else if (!read.isDone() && TimeoutTest(ProgressUnits(read.downloadProgress()))) {
        Log("local header file download failed. Timed out.");
        EndHeaderInfoRead(false);
    } else if (read.isDone()) {
        EndHeaderInfoRead(true);
    }
}

void DownloadRequest::EndHeaderInfoRead(bool isRead) {
    // Moving the request out empties the member before success() runs, so no later step handles
    // this read twice. The local pointer keeps it alive for the text below.
    const std::shared_ptr<kiln::WebRequest> read = std::move(_localHeaderInfoDownload_KilnWebRequest);
    _localHeaderInfoDownload_KilnWebRequest.reset();
    if (read && !read->isDone()) read->Abort();
    const std::string text = isRead && read ? read->downloadHandler().text() : std::string();
    if (isRead && text.empty()) Log("local header file download succeeded but was empty!");
    if (!text.empty()) {
        Log("Local header file downloaded. [" + DownloadCacheInfo::StripHeaderLayout(text) + "]");
        // Adds to the headers of the file transfer itself; where a name occurs in both, the
        // transfer's value stays.
        DownloadCacheInfo::ParseHeaders(text, _responseHeaders);
    }
    DestroyUpdateObject();
    success();
}

void DownloadRequest::parseDownloadTime() {
    // Before a successful transfer there are no headers to judge. The getters below then return
    // their stored values and try again on the next call.
    if (_currentStatus != DownloadStatus::SUCCEEDED) return;
    const auto date = _responseHeaders.find(std::string(DATE_KEY));
    std::optional<kiln::DeviceClock::UtcTime> utc;
    if (date != _responseHeaders.end()) utc = DownloadCacheInfo::ParseHttpDate(date->second);
    // A missing or unreadable date counts as now, so the lifetime starts at this moment. The time
    // is converted to local because _pIsCacheInDate() compares it with LocalNow().
    _downloadTime = utc ? kiln::DeviceClock::ToLocal(*utc) : kiln::DeviceClock::LocalNow();
    _hasDLDateBeenSet = true;
    const auto cacheControl = _responseHeaders.find(std::string(CACHE_CONTROL_KEY));
    if (cacheControl != _responseHeaders.end()) {
        // "max-age=600" gives 600 seconds. "no-cache" gives -1, which _pIsCacheInDate() treats as
        // out of date, so a local copy is fetched again.
        _cacheTimeout = std::chrono::seconds(DownloadCacheInfo::ParseCacheControlSeconds(cacheControl->second));
    } else {
        _cacheTimeout = kiln::DeviceClock::Ticks::zero();
        // Without a cache header nothing limits the copy's age, so the age tests in success() are
        // skipped and the copy is accepted.
        doUseCacheTimeout = false;
    }
    _hasCacheTimeoutBeenSet = true;
}

kiln::DeviceClock::LocalTime DownloadRequest::_pDownloadDate() {
    if (!_hasDLDateBeenSet) parseDownloadTime();
    return _downloadTime;
}

kiln::DeviceClock::Ticks DownloadRequest::_pCacheTimeout() {
    if (!_hasCacheTimeoutBeenSet) parseDownloadTime();
    return _cacheTimeout;
}

bool DownloadRequest::_pIsCacheInDate() {
    const kiln::DeviceClock::Ticks timeout = _pCacheTimeout();
    // Covers both the -1 of "no-cache" and the zero set when there is no cache header.
    if (timeout <= kiln::DeviceClock::Ticks::zero()) return false;
    // The limit itself is already out of date: a copy from 12:00:00 with 600 seconds is good until
    // just before 12:10:00.
    return kiln::DeviceClock::LocalNow() < _pDownloadDate() + timeout;
}

// ---- Update object ----------------------------------------------------------------------

void DownloadRequest::MakeUpdateObject() {
    const std::string name = "Download [" + fileName + "]";
    // One update object serves a run through its retries and the header read. The name is set
    // again because the file name may have changed since.
    if (kiln::GameObject* existing = _updateObject.Get(); existing && existing->IsAlive()) {
        existing->SetName(name);
        return;
    }
    kiln::GameObject* object = kiln::GameObject::Create(name);
    if (!object) return;
    UpdateForwarder* forwarder = object->AddComponent<UpdateForwarder>();
    // Captures a bare pointer that does not keep the request alive, so DestroyUpdateObject() has
    // to clear the function before the request goes away.
    if (forwarder) forwarder->OnUpdateFunction = [this] { Step(); };
    _updateObject = object;
}

void DownloadRequest::DestroyUpdateObject() {
    kiln::GameObject* object = _updateObject.Get();
    // The handle is cleared first, so a second call finds nothing to destroy and
    // MakeUpdateObject() creates a new object.
    _updateObject = nullptr;
    if (!object) return;
    if (UpdateForwarder* forwarder = object->GetComponent<UpdateForwarder>()) forwarder->OnUpdateFunction = nullptr;
    if (kiln::Application::isPlaying())
        kiln::Destroy(object);
    else
        kiln::DestroyImmediate(object);
}

void DownloadRequest::AbortTransfer() {
    // A transfer that is unsent or done is left alone, so the result of a finished one remains
    // readable.
    if (_kilnWebRequest && _kilnWebRequest->isSent() && !_kilnWebRequest->isDone()) _kilnWebRequest->Abort();
}

// ---- Read-only state ----------------------------------------------------------------------

bool DownloadRequest::_pHasResponse() const { return _downloadLibraryUsed == EDownloadLibrary::KILN_WEBREQUEST && _kilnWebRequest; }

float DownloadRequest::_pDecimalProgress() const { return _kilnWebRequest ? _kilnWebRequest->downloadProgress() : 0.0f; }

// nullopt means there is no request to ask; an empty text means it is still running or has failed,
// or that the answer itself was empty.
std::optional<std::string> DownloadRequest::_pResponseString() const {
    if (!_pHasResponse()) return std::nullopt;
    if (_kilnWebRequest->isDone() && _kilnWebRequest->result() == kiln::WebRequest::Result::Success)
        return _kilnWebRequest->downloadHandler().text();
    return std::string();
}

kiln::Texture2D* DownloadRequest::_pResponseTexture() const {
    if (!_pHasResponse() || !_kilnWebRequest->isDone()) return nullptr;
    const kiln::DownloadHandler& handler = _kilnWebRequest->downloadHandler();
    return handler.type() == kiln::DownloadHandlerType::Texture && handler.isDone() ? handler.texture() : nullptr;
}

kiln::AssetBundle* DownloadRequest::_pAssetBundle() const { return _pHasResponse() ? _assetBundleFromKilnWebRequest.Get() : nullptr; }

std::optional<std::string> DownloadRequest::_pErrorString() const {
    // Tested before the request's own error, since a stalled request may have none. The timer
    // keeps its value until the next start, so the text is still available to fail listeners.
    if (_requestTimeout >= 0.0f && _timeoutTimer > _requestTimeout) return std::string(TIMED_OUT_TEXT);
    if (!_pHasResponse()) return std::nullopt;
    return _kilnWebRequest->error();
}

std::string DownloadRequest::_pRequestURLWithFormData() const {
    if (formData.empty()) return _requestURL;
    std::string url = _requestURL + "?";
    for (const FormDataEntry& entry : formData) url += entry.key + "=" + entry.value + "&";
    // Removes the '&' after the last pair: a=1 and b=2 give "?a=1&b=2". The early return above
    // guarantees at least one pair.
    url.pop_back();
    return url;
}

std::optional<std::string> DownloadRequest::FindFormData(std::string_view key, std::optional<std::string> defaultValue) const {
    // With duplicate keys the first entry wins, although StartRemote() sends them all.
    for (const FormDataEntry& entry : formData)
        if (entry.key == key) return entry.value;
    return defaultValue;
}

int DownloadRequest::parseResponseCode(std::string_view statusLine) const {
    std::vector<std::string> parts;
    std::istringstream in{std::string(statusLine)};
    for (std::string part; in >> part;) parts.push_back(part);
    // Needs a protocol, a code and at least one word of reason: "HTTP/1.1 404 Not Found" gives
    // 404, while "HTTP/1.1 404" alone gives 0.
    if (parts.size() < 3) {
        Log("invalid response status: " + std::string(statusLine));
        return 0;
    }
    try {
        std::size_t used = 0;
        const int code = std::stoi(parts[1], &used);
        // stoi stops at the first non-digit, so "20x" would pass as 20 without this test. Text
        // without a number, or one too large for int, throws and ends in the same log line and 0.
        if (used == parts[1].size()) return code;
    } catch (const std::exception&) {
    }
    Log("invalid response code: " + parts[1]);
    return 0;
}

void DownloadRequest::Log(std::string_view message, const kiln::Object* context) const {
    // Either flag is enough to enable the messages; doVerboseDebug also adds the per-frame ones in
    // Step() and TimeoutTest().
    if (!doDebug && !doVerboseDebug) return;
    kiln::Debug::Log("DownloadRequest: " + std::string(message), context);
}

std::string DownloadRequest::Shown(std::string_view url) const { return DownloadCacheInfo::RedactUrl(url); }
