#pragma once

#include "engine/platform/DeviceClock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AudioClip;
class Material;
class Mesh;
class Object;
class Shader;
class Texture2D;
}  // namespace kiln

/// Snapshots of the assets loaded in memory (textures, shaders, audio clips,
/// meshes, materials) with the memory each takes, up to a few saved
/// snapshots, the difference between a saved one and the present, and a
/// plain-text report with rich-text colour tags. Static; main thread only;
/// rendering shares one text buffer, so it is not reentrant. A snapshot walks
/// every loaded object: meant for a button press, not every frame.
///
/// Records: one per group of alike assets (see each kind), with the name and
/// memory size of the first asset met and the count of the group (in a
/// difference: the change of the count). Records are ordered by size x count,
/// largest first (audio clips by length x count), ties in the order met.
///
/// Report (every line ended by '\n'): per kind ("Texture", "Shader",
/// "AudioClip", "Mesh", "Material") the line kind ":" padded to 12, the total
/// count padded left to 5 and " (" total memory padded left to 9 ")"; then
/// "GameObject" and "All" with their counts; an empty line; then per kind a
/// header line of 28 dashes each side, an empty line, one line per record and
/// two empty lines. In a difference every count and total carries its sign in
/// colour tags: "+" red (#FF0000), none for a negative number (white,
/// #FFFFFF), "±" grey (#7F7F7F) for 0, and is padded to one more character;
/// a record's memory (the size of one asset) is never coloured. Widths count
/// characters, not bytes.
///
/// Saved snapshots live for the run (each test world starts without any).
class AssetLogger final {
public:
    using DFormatNumber = std::function<std::string(std::int64_t)>;
    using DFormatString = std::function<std::string(const std::string&)>;

    /// One group of alike assets of engine class T.
    template <class T>
    class AssetInfo {
    public:
        AssetInfo() = default;
        virtual ~AssetInfo() = default;

        /// Name, memory size (MemoryStats), then the kind's own fields.
        AssetInfo& Init(const T& asset);
        /// Whether a live asset belongs to this group.
        virtual bool DoesAssetBelong(const T& asset) const = 0;
        /// Whether another record of the same kind stands for the same group;
        /// false for nullptr or another kind.
        virtual bool Matches(const AssetInfo* other) const = 0;
        /// Sign of other's product minus this one's (-1, 0 or 1): larger first.
        int CompareTo(const AssetInfo& other) const;
        virtual std::shared_ptr<AssetInfo> GetClone() const = 0;
        virtual std::string ToString(bool asDiff) const = 0;
        std::string ToString() const { return ToString(false); }
        virtual double SizeForComparison() const { return static_cast<double>(_memSize); }

        std::string GetCountString(bool asDiff) const;
        std::string GetMemSizeString() const;
        std::string NameString() const;

        std::string _name;
        std::int64_t _memSize = 0;   // bytes, of one such asset
        int _count = 1;

    protected:
        virtual void InitKind(const T& asset) = 0;
        /// Copies count, name and memory size into `clone`.
        std::shared_ptr<AssetInfo> ProcessGetClone(std::shared_ptr<AssetInfo> clone) const;
    };

    /// Alike: same width, height, class, format and name.
    class AssetInfo_Texture final : public AssetInfo<kiln::Texture2D> {
    public:
        bool DoesAssetBelong(const kiln::Texture2D& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;

        std::string _type;   // the texture's exact engine class
        int _width = 0;
        int _height = 0;
        std::string _format;

    protected:
        void InitKind(const kiln::Texture2D& asset) override;
    };

    /// Alike: same name.
    class AssetInfo_Shader final : public AssetInfo<kiln::Shader> {
    public:
        bool DoesAssetBelong(const kiln::Shader& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;

    protected:
        void InitKind(const kiln::Shader&) override {}
    };

    /// Alike: same length, channel count and name (not the load type).
    /// Ordered by length, not memory.
    class AssetInfo_AudioClip final : public AssetInfo<kiln::AudioClip> {
    public:
        bool DoesAssetBelong(const kiln::AudioClip& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;
        double SizeForComparison() const override { return _length; }

        float _length = 0.0f;   // seconds
        int _channels = 0;
        int _loadType = 0;      // kiln::AudioClipLoadType

    protected:
        void InitKind(const kiln::AudioClip& asset) override;
    };

    /// Alike: same name, vertex count and sub-mesh count.
    class AssetInfo_Mesh final : public AssetInfo<kiln::Mesh> {
    public:
        bool DoesAssetBelong(const kiln::Mesh& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;

        int _vertexCount = 0;
        int _subMeshCount = 0;

    protected:
        void InitKind(const kiln::Mesh& asset) override;
    };

    /// Alike: same name, pass count and shader name.
    class AssetInfo_Material final : public AssetInfo<kiln::Material> {
    public:
        bool DoesAssetBelong(const kiln::Material& asset) const override;
        bool Matches(const AssetInfo* other) const override;
        std::shared_ptr<AssetInfo> GetClone() const override;
        std::string ToString(bool asDiff) const override;

        std::string _shader;
        int _passCount = 0;

    protected:
        void InitKind(const kiln::Material& asset) override;
    };

    template <class Info> using Records = std::vector<std::shared_ptr<Info>>;

    /// One snapshot, or the difference between two. Not changed once made.
    class Snapshot {
    public:
        Snapshot();
        std::string ToString() const { return ToString(false); }
        std::string ToString(bool asDiff) const;

        int _pTotalGameObjects() const { return _totalGameObjects; }
        void _pTotalGameObjects(int value) { _totalGameObjects = value; }
        int _pTotalAssets() const { return _totalAssets; }
        void _pTotalAssets(int value) { _totalAssets = value; }

        kiln::DeviceClock::LocalTime _timeStamp;
        Records<AssetInfo<kiln::Texture2D>> _textureInfos;
        Records<AssetInfo<kiln::Shader>> _shaderInfos;
        Records<AssetInfo<kiln::AudioClip>> _audioInfos;
        Records<AssetInfo<kiln::Mesh>> _meshInfos;
        Records<AssetInfo<kiln::Material>> _materialInfos;

    private:
        int _totalGameObjects = 0;
        int _totalAssets = 0;
    };

    AssetLogger() = delete;

    static std::shared_ptr<Snapshot> CreateSnapshot();
    /// Stores a new snapshot at `index` (0 or more), growing the list with
    /// empty entries as needed and replacing an earlier one.
    static void SaveSnapshot(int index);
    /// nullptr for a negative index, one beyond the list, or an empty entry.
    static std::shared_ptr<Snapshot> GetSavedSnapshot(int index);
    /// The present minus the saved snapshot; nullptr when none is saved there.
    static std::shared_ptr<Snapshot> GetDiffWithSavedSnapshot(int savedSnapshotIndex);

    /// The pixel format's name of a texture; empty for nullptr.
    static std::string GetTextureFormat(const kiln::Texture2D* texture);

    static std::string GetNumberString(std::int64_t number, const DFormatNumber& formatNumber,
                                       const DFormatString& formatString, bool asDiff);
    static std::string FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber,
                                          const DFormatString& formatString);
    static std::string DontFormatNumber(std::int64_t number) { return std::to_string(number); }
    static std::string DontFormatString(const std::string& str) { return str; }

    /// "asset_report_dd-MM-yy_HH.mm.ss.txt" for a local time.
    static std::string GetReportFileName(kiln::DeviceClock::LocalTime localTime);
    /// Writes `report` to GetReportFileName(DeviceClock::LocalNow()) in the
    /// persistent data folder; true, with the path in `outPath`, only when
    /// the file was written.
    [[nodiscard]] static bool WriteReportFile(const std::string& report, std::string* outPath = nullptr);

    /// The records of every loaded asset of one kind, sorted.
    template <class Info, class T> static Records<AssetInfo<T>> GetAssetInfos();
    /// Adds the asset to the first record it belongs to; false when none.
    template <class T> static bool TryAddAssetToAssetInfo(const T& asset, Records<AssetInfo<T>>& assetInfos);
    template <class T>
    static std::shared_ptr<AssetInfo<T>> GetAssetInfoThatMatches(const AssetInfo<T>& assetInfo, const Records<AssetInfo<T>>& inList);
    template <class T> static Records<AssetInfo<T>> GetDifference(const Records<AssetInfo<T>>& assetInfosOld,
                                                                  const Records<AssetInfo<T>>& assetInfosNew);
};
