#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/DeviceClock.h"

#include "foundation/queues/IWebRequest.h"
#include "services/downloads/DownloadTypes.h"
#include "services/downloads/FormDataEntry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AssetBundle;
class GameObject;
class Object;
class Texture2D;
class WebRequest;
}  // namespace kiln

/// Fetches one resource named by a URL and reports through onSuccessCallBack
/// or onFailCallback (exactly one of them ends a fetch). It prefers a copy on
/// the device (the cached copy in the persistent data folder, else the copy
/// packed with the application) and goes to the network only when local
/// reading is off, finds nothing or the local copy has expired. Stalled or
/// failed transfers are retried (maxAttempts times after the first), and
/// partial (206) responses, and with doFail8x8Textures 8 x 8 placeholder
/// textures, count as failed attempts; a refused response is never cached.
///
/// Owned by its caller through a std::shared_ptr (the download queue keeps
/// one while the job runs). While a transfer runs, a root scene object named
/// "Download [" + fileName + "]" with an UpdateForwarder drives it once per
/// frame, across scene loads; destroying the request detaches that object.
/// A success or failure listener may drop the last owner: the request stays
/// alive until its own call returns. Main thread only.
///
/// Start, download():
///  1. not pre-processed yet: preProcessRequest() (the base marks the request
///     pre-processed and calls download() again);
///  2. the cached copy exists and doLocalDownload: read it;
///  3. else, after the packed copy was given up or with doLocalDownload off:
///     the network when doRemoteDownload, else "Unable to download local
///     file." and the failure event;
///  4. else the packed copy (a first failure of it gives it up and starts
///     again at 2).
/// A transfer that is accepted sets SUCCEEDED and calls postProcessResponse()
/// (the base calls success()). success() of a local read first reads the
/// copy's header-information file, then works out the download date and
/// cache timeout; an expired packed copy goes on to the cached copy or the
/// network, an expired cached copy to the network (local reading off for
/// good); otherwise the success event.
///
/// Cache files live in the data folder (dataPath, the persistent data folder
/// by default): fileName is derived from the URL (DownloadCacheInfo), so it
/// never leaves the folder, and a remote result is written there with its
/// headers (doCacheDownload, doCacheHeaderInfo). A write that fails ends the
/// request at once with status ERROR.
///
/// Progress messages go through Log, only while doDebug or doVerboseDebug is
/// set; addresses in them are shown without user name, query or fragment.
class DownloadRequest : public PelkoEngine::IWebRequest, public std::enable_shared_from_this<DownloadRequest> {
public:
    using DCallback = std::function<void(DownloadRequest& request)>;
    /// Receives the effective URL and may replace it.
    using DOnParseUrl = std::function<void(std::string& url)>;

    static constexpr float DEFAULT_TIMEOUT = 2.5f;
    static constexpr int MAX_RETRYS = 3;

    // Cache-side constants.
    static constexpr std::string_view DATE_KEY = "DATE";
    static constexpr std::string_view CACHE_CONTROL_KEY = "CACHE-CONTROL";
    static constexpr std::string_view MAX_AGE_KEY = "max-age";
    static constexpr std::string_view ASSET_BUNDLE_DEFAULT_FILETYPE = ".kiln3d";
    static constexpr std::string_view ASSET_BUNDLE_MOBILE_FILETYPE = ".assetbundle";
    static constexpr std::string_view URL_FILENAME_REPLACEMENT = "_";
    static constexpr std::string_view NEW_LINE = "\r\n";
    static constexpr char RETURN = '\r';
    static constexpr char NEW_L = '\n';
    static constexpr char TAB = '\t';
    static constexpr char QUOTE = '"';
    static const std::vector<std::string_view>& URL_FILENAME_PARTS_TO_REPLACE();
    static const std::vector<std::string_view>& IMAGE_FILE_EXTENSIONS();

    DownloadRequest();
    ~DownloadRequest() override;
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    // ---- Settings -------------------------------------------------------------

    std::string requestName;                       // names the request in messages
    std::vector<FormDataEntry> formData;           // non-empty: the remote request is a form POST
    std::string _postData;                         // without form fields: a JSON POST body
    std::map<std::string, std::string> formHeaders;  // request headers of every remote request
    bool doDebug = false;
    bool doVerboseDebug = false;                   // adds per-frame progress lines
    float _requestTimeout = DEFAULT_TIMEOUT;       // seconds without progress; negative: no time-out
    bool doRemoteDownload = true;
    bool doLocalDownload = true;
    bool doLocalHeaderInfo = true;
    bool doCacheDownload = true;
    bool doCacheHeaderInfo = true;
    bool doUseCacheTimeout = true;
    bool doFail8x8Textures = false;
    int numAttempts = 0;                           // retries made since the last start
    int maxAttempts = MAX_RETRYS;                  // retries allowed after the first attempt

    // Derived from the URL and the data folder (read them, do not write them).
    std::string fileName;
    std::string localFilePath;
    std::string streamingFilePath;

    // ---- Events (exactly one of the first two ends a fetch) -------------------

    kiln::Event<DownloadRequest&> onSuccessCallBack;
    kiln::Event<DownloadRequest&> onFailCallback;
    kiln::Event<> _pOnUpdateDownload;              // after each per-frame transfer step

    // ---- IWebRequest ----------------------------------------------------------

    /// download().
    void Send() override;
    /// Subscribes `onResult` to both the success and the failure event.
    std::uint64_t Add_pOnResult(DOnResult onResult) override;
    /// Not supported: throws std::logic_error.
    void Remove_pOnResult(std::uint64_t listenerId) override;
    std::string ToString() const override;

    // ---- Operations -------------------------------------------------------------

    const std::string& requestUrl() const { return _requestURL; }
    /// A raw URL different from the current one is stored and the file names
    /// and paths are derived again (a URL ending in an image extension also
    /// sets the expected type TEXTURE; set another type afterwards to override).
    void requestUrl(std::string_view url);
    const std::string& dataPath() const { return _dataPath; }
    /// A different folder ("/" is added at the end) re-derives the paths.
    void dataPath(std::string_view folder);

    void download();
    /// Stores the type and logs the message "[DownloadRequest] Asset type
    /// expected: " + its name, whatever the debug flags.
    void SetAssetType(EDownloadAssetType type);
    EDownloadAssetType _pAssetTypeExpected() const { return _assetTypeExpected; }
    /// For a caller whose own check of the content failed: a retry while
    /// retries are left, else FAILED and the failure event.
    void FailedExternalVarification();
    /// Destroys the update object and clears the progress flags, so the next
    /// download() starts from the beginning (the header file of a local copy
    /// is still read at most once per request).
    void ClearDownload();

    // Steps for the hooks of subclasses.
    void success();
    void fail();
    void onPreProcessComplete();
    void onPostProcessComplete();

    /// "DownloadRequest: " + message as an information message, while doDebug
    /// or doVerboseDebug is set.
    void Log(std::string_view message, const kiln::Object* context = nullptr) const;
    /// The value of the first entry with this key, else `defaultValue`.
    std::optional<std::string> FindFormData(std::string_view key, std::optional<std::string> defaultValue = std::nullopt) const;
    /// The code of an HTTP status line ("HTTP/1.1 200 OK" gives 200); 0 with
    /// a message for a line of fewer than 3 parts or a code that is no integer.
    int parseResponseCode(std::string_view statusLine) const;
    /// Attaches the handler of the expected type to the prepared request;
    /// an error without one.
    void CreateDownloadHandler();

    // ---- State ------------------------------------------------------------------

    DownloadStatus _pCurrentStatus() const { return _currentStatus; }
    DownloadLocation _pDownloadLocation() const { return _downloadLocation; }
    bool _pHasBeenDownloaded() const { return _hasBeenDownloaded; }
    bool _pHasEncounteredFatalError() const { return _hasEncounteredFatalError; }
    bool hasTriedStreamingAssets() const { return _hasTriedStreamingAssets; }
    bool _pHasResponse() const;
    /// The transfer's progress 0..1, else 0.
    float _pDecimalProgress() const;
    /// nullopt without a transfer; the received text once it has succeeded; else "".
    std::optional<std::string> _pResponseString() const;
    /// The received texture of a finished texture transfer, else nullptr (a loan).
    kiln::Texture2D* _pResponseTexture() const;
    /// The loaded bundle of an ASSET_BUNDLE transfer, else nullptr (a loan).
    kiln::AssetBundle* _pAssetBundle() const;
    /// "Download request timed out" after a stall, else the transfer's error
    /// text; nullopt without a transfer.
    std::optional<std::string> _pErrorString() const;
    /// The URL, followed by "?key=value&..." of the form fields (not escaped).
    std::string _pRequestURLWithFormData() const;
    /// The response headers of the last transfer (names as the HTTP client
    /// reports them, upper case), or of the header file after a local read.
    const std::map<std::string, std::string>& responseHeaders() const { return _responseHeaders; }

    // Cache side.
    static std::string GenerateFileNameFromURL(std::string_view url);
    bool hasLocalFile() const;
    bool hasLocalHeaderFile() const;
    bool hasLocalStreamingFile() const;
    bool hasLocalStreamingHeaderFile() const;
    const std::string& persistantHeaderInfoFilePath() const { return _persistantHeaderInfoFilePath; }
    const std::string& streamingHeaderInfoFilePath() const { return _streamingHeaderInfoFilePath; }
    /// Local time; worked out on first use.
    kiln::DeviceClock::LocalTime _pDownloadDate();
    /// Worked out on first use; 0 (with doUseCacheTimeout cleared) without a
    /// CACHE-CONTROL header, -1 s for no-cache, no-store or max-age=0.
    kiln::DeviceClock::Ticks _pCacheTimeout();
    /// False for a cache timeout of 0 s or less; else whether now is before
    /// the download date plus the timeout.
    bool _pIsCacheInDate();

protected:
    virtual void preProcessRequest();
    virtual void postProcessResponse();

    /// Subscribers see the effective URL while names are derived and may replace it.
    kiln::Event<std::string&> _pOnParseUrl;

private:
    void parseURL();
    void parseDownloadTime();
    void StartLocal();
    void StartRemote();
    void Retry();
    void RetryOrFail();
    void Step();
    void TransferStep();
    void AcceptTransfer();
    bool TimeoutTest(int progress);
    void CaptureResponseHeaders();
    bool WritePersistentCopy();
    bool WriteHeaderInfo();
    bool CreateDataFolder();
    void StartHeaderInfoRead();
    void HeaderInfoReadStep();
    void EndHeaderInfoRead(bool isRead);
    void MakeUpdateObject();
    void DestroyUpdateObject();
    void AbortTransfer();
    void Send(const std::string& url);
    void ClearRestartFlags();
    std::string Shown(std::string_view url) const;

    DownloadStatus _currentStatus = DownloadStatus::NOT_DOWNLOADING;
    DownloadLocation _downloadLocation = DownloadLocation::REMOTE;
    EDownloadLibrary _downloadLibrary = EDownloadLibrary::KILN_WEBREQUEST;
    EDownloadLibrary _downloadLibraryUsed = EDownloadLibrary::KILN_WEBREQUEST;
    EDownloadAssetType _assetTypeExpected = EDownloadAssetType::NONE;

    std::shared_ptr<kiln::WebRequest> _kilnWebRequest;
    std::shared_ptr<kiln::WebRequest> _localHeaderInfoDownload_KilnWebRequest;
    kiln::Ref<kiln::AssetBundle> _assetBundleFromKilnWebRequest;
    kiln::Ref<kiln::GameObject> _updateObject;

    int _lastBytes = 0;
    float _timeoutTimer = 0.0f;

    bool _hasTriedStreamingAssets = false;
    bool _hasBeenDownloaded = false;
    bool _hasEncounteredFatalError = false;
    bool _hasPreprocessed = false;

    std::string _rawURL;
    std::string _requestURL;
    std::string _dataPath;
    std::string _streamingPath;
    std::string _persistantHeaderInfoFilePath;
    std::string _streamingHeaderInfoFilePath;
    std::map<std::string, std::string> _responseHeaders;
    kiln::DeviceClock::LocalTime _downloadTime{};
    kiln::DeviceClock::Ticks _cacheTimeout{};
    bool _hasDLDateBeenSet = false;
    bool _hasCacheTimeoutBeenSet = false;
    bool _hasCheckedForLocalHeaderInfo = false;
};
