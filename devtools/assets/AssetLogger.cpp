/*
 * Groups the loaded assets of five kinds into counted records and turns them into snapshots,
 * differences and a text report. GetAssetInfos walks the live assets of one kind, adding each to
 * the record it belongs to or starting a new one, and CreateSnapshot repeats this per kind.
 * Records hold copied values, not pointers to assets, so a saved snapshot can still be compared
 * after its assets are gone. GetDiffWithSavedSnapshot needs an earlier SaveSnapshot at the same
 * index. Its result is an ordinary Snapshot whose counts are changes, meant to be rendered with
 * ToString(true).
 */
#include "devtools/assets/AssetLogger.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/MemoryStats.h"

#include "foundation/files/FileHelper.h"
#include "foundation/scene/SceneExtensions.h"
#include "foundation/utilities/Utils.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <typeindex>

namespace {

// Returned by reference so that SaveSnapshot can grow the list in place. Entries may be null where
// a higher index was saved first.
std::vector<std::shared_ptr<AssetLogger::Snapshot>>& SavedSnapshots() {
    static kiln::ContextSlot<std::vector<std::shared_ptr<AssetLogger::Snapshot>>> saved;
    return saved.Get();
}


// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx. For "±" (C2 B1), C2 masks to C0 and counts, B1
    // masks to 80 and does not, giving 1.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
    return count;
}

// Never cuts: a text wider than the column is returned whole and pushes the rest of its line
// right. The test also keeps the unsigned width - have from wrapping round.
std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t have = Characters(text);
    return have >= width ? text : std::string(width - have, ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t have = Characters(text);
    return have >= width ? text : text + std::string(width - have, ' ');
}

// Has the shape of DFormatNumber, so AppendSummary can hand it straight to GetNumberString.
std::string MemoryText(std::int64_t bytes) { return Utils::MemSizeToString(bytes, "0.0", 2); }

// At most two decimals, trailing zeros dropped ("1.5", "2", "0.33").
std::string TwoDecimalsAtMost(float value) {
    // Large enough for any finite float: the greatest has 39 digits before the point.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string out(text);
    while (!out.empty() && out.back() == '0') out.pop_back();
    // "%.2f" writes a point, which stops the stripping of zeros above: "10.00" becomes "10." and
    // then "10", not "1".
    if (!out.empty() && out.back() == '.') out.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is stripped to "-0".
    return out == "-0" ? "0" : out;
}

// Falls back to the number when the enum is not registered or the value has no name, so the text
// is never empty for an unknown value.
template <class E>
std::string EnumName(E value) {
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeid(E)))
        if (const std::string* name = info->NameOf(static_cast<std::int64_t>(value))) return *name;
    return std::to_string(static_cast<std::int64_t>(value));
}

// In a difference the counts are signed and cancel out: +3 and -3 give a total of 0 although two
// groups changed.
template <class T>
std::int64_t TotalCount(const AssetLogger::Records<AssetLogger::AssetInfo<T>>& records) {
    std::int64_t total = 0;
    for (const auto& record : records) total += record->_count;
    return total;
}

// An estimate, since each group is taken at the size of its first asset: 1000 bytes met first with
// a count of 3 adds 3000, whatever the other two take. The product is 64-bit because _memSize is.
template <class T>
std::int64_t TotalMemory(const AssetLogger::Records<AssetLogger::AssetInfo<T>>& records) {
    std::int64_t total = 0;
    for (const auto& record : records) total += record->_memSize * record->_count;
    return total;
}

// CompareTo gives the sign of the argument's product minus its own, so b->CompareTo(*a) > 0 means
// that a is larger and goes first. In a difference, negative counts therefore sink to the end.
template <class T>
void SortRecords(AssetLogger::Records<AssetLogger::AssetInfo<T>>& records) {
    // Stable and strict: ties keep the order in which they were met.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return b->CompareTo(*a) > 0; });
}

}  // namespace

// ---- AssetInfo<T> ---------------------------------------------------------

template <class T>
AssetLogger::AssetInfo<T>& AssetLogger::AssetInfo<T>::Init(const T& asset) {
    _name = asset.name();
    _memSize = kiln::MemoryStats::GetRuntimeMemorySize(&asset);
    // Calls the kind's override. _count is left at its initial 1, which already stands for this
    // asset.
    InitKind(asset);
    return *this;
}

// With 100 x 3 here and 200 x 2 in other, the difference is 100 and the result 1: other goes
// first. The sign is taken explicitly because a cast to int would turn a difference of half a
// second between audio clips into a tie.
template <class T>
int AssetLogger::AssetInfo<T>::CompareTo(const AssetInfo& other) const {
    const double difference = other.SizeForComparison() * other._count - SizeForComparison() * _count;
    return difference > 0.0 ? 1 : (difference < 0.0 ? -1 : 0);
}

// Second half of every GetClone: the override makes an object of its own kind and copies that
// kind's fields, then this fills in the shared ones and returns the same object.
template <class T>
std::shared_ptr<AssetLogger::AssetInfo<T>> AssetLogger::AssetInfo<T>::ProcessGetClone(std::shared_ptr<AssetInfo> clone) const {
    clone->_count = _count;
    clone->_name = _name;
    clone->_memSize = _memSize;
    return clone;
}

template <class T>
std::string AssetLogger::AssetInfo<T>::GetCountString(bool asDiff) const {
    const std::size_t width = asDiff ? 6 : 5;
    // The " x" is added before padding, so it is part of the width: 12 gives " 12 x", and +3 in a
    // difference gives "  +3 x" inside its colour tags.
    return GetNumberString(_count, nullptr, [width](const std::string& s) { return PadLeft(s + " x", width); }, asDiff);
}

template <class T>
std::string AssetLogger::AssetInfo<T>::GetMemSizeString() const {
    return PadLeft(MemoryText(_memSize), 9);
}

// The placeholder is for display only. Grouping compares the real _name, so unnamed assets match
// each other on the empty string.
template <class T>
std::string AssetLogger::AssetInfo<T>::NameString() const {
    return "name: " + (_name.empty() ? std::string("[no name]") : _name);
}

// The member templates are defined in this source file, so other files can link to them only
// through these instantiations. A new kind needs its own line here, after the definitions.
template class AssetLogger::AssetInfo<kiln::Texture2D>;
template class AssetLogger::AssetInfo<kiln::Shader>;
template class AssetLogger::AssetInfo<kiln::AudioClip>;
template class AssetLogger::AssetInfo<kiln::Mesh>;
template class AssetLogger::AssetInfo<kiln::Material>;

// ---- The kinds ---------------------------------------------------------------

void AssetLogger::AssetInfo_Texture::InitKind(const kiln::Texture2D& asset) {
    _type = asset.GetType().shortName();
    _width = asset.width();
    _height = asset.height();
    _format = GetTextureFormat(&asset);
}

// Must test the same fields as Matches. If the two drifted apart, groups formed in one snapshot
// would be paired wrongly with those of another.
bool AssetLogger::AssetInfo_Texture::DoesAssetBelong(const kiln::Texture2D& asset) const {
    return asset.width() == _width && asset.height() == _height && asset.GetType().shortName() == _type &&
           GetTextureFormat(&asset) == _format && asset.name() == _name;
}

bool AssetLogger::AssetInfo_Texture::Matches(const AssetInfo* other) const {
    // dynamic_cast gives null both for a null pointer and for another kind, so the one test of o
    // covers both.
    const auto* o = dynamic_cast<const AssetInfo_Texture*>(other);
    return o && o->_width == _width && o->_height == _height && o->_type == _type && o->_format == _format && o->_name == _name;
}

// A field added to this kind has to be copied here as well as set in InitKind, or records in a
// difference would show its default.
std::shared_ptr<AssetLogger::AssetInfo<kiln::Texture2D>> AssetLogger::AssetInfo_Texture::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Texture>();
    clone->_type = _type;
    clone->_width = _width;
    clone->_height = _height;
    clone->_format = _format;
    return ProcessGetClone(clone);
}

// Width is padded on the left and height on the right, which keeps the "*" in one column: 64 by 32
// prints as "  64*32  ".
std::string AssetLogger::AssetInfo_Texture::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + PadRight(_type, 14) + " " + PadLeft(std::to_string(_width), 4) +
           "*" + PadRight(std::to_string(_height), 4) + " format: " + PadRight(_format, 14) + " " + NameString();
}

// Shaders that share a name fall into one record, which shows the memory size of the first one
// met.
bool AssetLogger::AssetInfo_Shader::DoesAssetBelong(const kiln::Shader& asset) const { return asset.name() == _name; }

bool AssetLogger::AssetInfo_Shader::Matches(const AssetInfo* other) const {
    const auto* o = dynamic_cast<const AssetInfo_Shader*>(other);
    return o && o->_name == _name;
}

std::shared_ptr<AssetLogger::AssetInfo<kiln::Shader>> AssetLogger::AssetInfo_Shader::GetClone() const {
    return ProcessGetClone(std::make_shared<AssetInfo_Shader>());
}

std::string AssetLogger::AssetInfo_Shader::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " " + NameString();
}

void AssetLogger::AssetInfo_AudioClip::InitKind(const kiln::AudioClip& asset) {
    _length = asset.length();
    _channels = asset.channels();
    // Kept from the first clip met. Clips that load differently can join the same group, so the
    // printed load type need not hold for all of them.
    _loadType = static_cast<int>(asset.loadType());
}

// The length is compared exactly, without tolerance: clips of the same name whose lengths differ
// slightly form separate groups.
bool AssetLogger::AssetInfo_AudioClip::DoesAssetBelong(const kiln::AudioClip& asset) const {
    return asset.length() == _length && asset.channels() == _channels && asset.name() == _name;
}

bool AssetLogger::AssetInfo_AudioClip::Matches(const AssetInfo* other) const {
    const auto* o = dynamic_cast<const AssetInfo_AudioClip*>(other);
    return o && o->_length == _length && o->_channels == _channels && o->_name == _name;
}

std::shared_ptr<AssetLogger::AssetInfo<kiln::AudioClip>> AssetLogger::AssetInfo_AudioClip::GetClone() const {
    auto clone = std::make_shared<AssetInfo_AudioClip>();
    clone->_length = _length;
    clone->_channels = _channels;
    clone->_loadType = _loadType;
    return ProcessGetClone(clone);
}

// The stored int is cast back to the enum to look up its name. A length of 1.5 prints as "1.5"
// padded to six characters.
std::string AssetLogger::AssetInfo_AudioClip::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " length: " + PadRight(TwoDecimalsAtMost(_length), 6) +
           " channels: " + std::to_string(_channels) + " loadType: " +
           PadRight(EnumName(static_cast<kiln::AudioClipLoadType>(_loadType)), 18) + " " + NameString();
}

void AssetLogger::AssetInfo_Mesh::InitKind(const kiln::Mesh& asset) {
    _vertexCount = asset.vertexCount();
    _subMeshCount = asset.subMeshCount();
}

// The counts keep apart different meshes that share a name, or have none.
bool AssetLogger::AssetInfo_Mesh::DoesAssetBelong(const kiln::Mesh& asset) const {
    return asset.name() == _name && asset.vertexCount() == _vertexCount && asset.subMeshCount() == _subMeshCount;
}

bool AssetLogger::AssetInfo_Mesh::Matches(const AssetInfo* other) const {
    const auto* o = dynamic_cast<const AssetInfo_Mesh*>(other);
    return o && o->_name == _name && o->_vertexCount == _vertexCount && o->_subMeshCount == _subMeshCount;
}

std::shared_ptr<AssetLogger::AssetInfo<kiln::Mesh>> AssetLogger::AssetInfo_Mesh::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Mesh>();
    clone->_vertexCount = _vertexCount;
    clone->_subMeshCount = _subMeshCount;
    return ProcessGetClone(clone);
}

std::string AssetLogger::AssetInfo_Mesh::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " vertexCount: " + PadRight(std::to_string(_vertexCount), 5) +
           " subMeshCount: " + PadRight(std::to_string(_subMeshCount), 4) + " " + NameString();
}

void AssetLogger::AssetInfo_Material::InitKind(const kiln::Material& asset) {
    // Keeps the shader's name, not the shader, so the record does not depend on the material
    // staying loaded.
    _shader = asset.shaderName();
    _passCount = asset.passCount();
}

bool AssetLogger::AssetInfo_Material::DoesAssetBelong(const kiln::Material& asset) const {
    return asset.name() == _name && asset.passCount() == _passCount && asset.shaderName() == _shader;
}

bool AssetLogger::AssetInfo_Material::Matches(const AssetInfo* other) const {
    const auto* o = dynamic_cast<const AssetInfo_Material*>(other);
    return o && o->_name == _name && o->_passCount == _passCount && o->_shader == _shader;
}

std::shared_ptr<AssetLogger::AssetInfo<kiln::Material>> AssetLogger::AssetInfo_Material::GetClone() const {
    auto clone = std::make_shared<AssetInfo_Material>();
    clone->_shader = _shader;
    clone->_passCount = _passCount;
    return ProcessGetClone(clone);
}

// The padding to 50 includes the "name: " prefix, which leaves 44 characters for the name before
// the shader column shifts.
std::string AssetLogger::AssetInfo_Material::ToString(bool asDiff) const {
    return GetCountString(asDiff) + " " + GetMemSizeString() + " passCount: " + PadRight(std::to_string(_passCount), 2) + " " +
           PadRight(NameString(), 50) + " shader: " + _shader;
}

// ---- Collecting ------------------------------------------------------------------

template <class T>
bool AssetLogger::TryAddAssetToAssetInfo(const T& asset, Records<AssetInfo<T>>& assetInfos) {
    // A linear search, so the cost of collecting grows with assets times groups. A record is
    // created only when no existing one matched, so an asset has at most one group to find.
    for (const auto& record : assetInfos) {
        if (!record->DoesAssetBelong(asset)) continue;
        ++record->_count;
        return true;
    }
    return false;
}

// Info is the concrete record class and T the engine class it describes; the result is held
// through the base type. Textures A, B and another like A give two records, A with count 2 and B
// with count 1.
template <class Info, class T>
AssetLogger::Records<AssetLogger::AssetInfo<T>> AssetLogger::GetAssetInfos() {
    Records<AssetInfo<T>> records;
    for (const T* asset : kiln::FindObjectsOfTypeAll<T>()) {
        if (TryAddAssetToAssetInfo(*asset, records)) continue;
        auto record = std::make_shared<Info>();
        record->Init(*asset);
        records.push_back(std::move(record));
    }
    // Has to wait until the walk is over, since the order depends on counts that change up to the
    // last asset.
    SortRecords<T>(records);
    return records;
}

template <class T>
std::shared_ptr<AssetLogger::AssetInfo<T>> AssetLogger::GetAssetInfoThatMatches(const AssetInfo<T>& assetInfo,
                                                                               const Records<AssetInfo<T>>& inList) {
    // Returns the list's own record, not a copy, so a caller must clone it before changing
    // anything.
    for (const auto& candidate : inList)
        if (assetInfo.Matches(candidate.get())) return candidate;
    return nullptr;
}

// Works in two passes: groups in the old list, then groups found only in the new one. From A 3, B
// 2 to A 5, C 1 it gives A +2, B -2 and C +1, and a group whose count is unchanged is left out.
template <class T>
AssetLogger::Records<AssetLogger::AssetInfo<T>> AssetLogger::GetDifference(const Records<AssetInfo<T>>& assetInfosOld,
                                                                         const Records<AssetInfo<T>>& assetInfosNew) {
    Records<AssetInfo<T>> difference;
    for (const auto& before : assetInfosOld) {
        const auto now = GetAssetInfoThatMatches(*before, assetInfosNew);
        // A group that has vanished counts as 0 now, so its change is minus its whole old count.
        const int nowCount = now ? now->_count : 0;
        if (nowCount == before->_count) continue;
        // Cloned because the original belongs to the saved snapshot, which must stay as it was for
        // later comparisons. The clone carries the old memory size.
        auto change = before->GetClone();
        change->_count = nowCount - before->_count;
        difference.push_back(std::move(change));
    }
    // A new group started from 0, so the count copied by GetClone is already the right change.
    // Groups present in both lists were dealt with above.
    for (const auto& now : assetInfosNew)
        if (!GetAssetInfoThatMatches(*now, assetInfosOld)) difference.push_back(now->GetClone());
    SortRecords<T>(difference);
    return difference;
}

// ---- Snapshots -------------------------------------------------------------------

AssetLogger::Snapshot::Snapshot() : _timeStamp(kiln::DeviceClock::LocalNow()) {}

// Walks the loaded objects once per kind. Each call builds new records, so snapshots share none
// with each other.
std::shared_ptr<AssetLogger::Snapshot> AssetLogger::CreateSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->_textureInfos = GetAssetInfos<AssetInfo_Texture, kiln::Texture2D>();
    snapshot->_shaderInfos = GetAssetInfos<AssetInfo_Shader, kiln::Shader>();
    snapshot->_audioInfos = GetAssetInfos<AssetInfo_AudioClip, kiln::AudioClip>();
    snapshot->_meshInfos = GetAssetInfos<AssetInfo_Mesh, kiln::Mesh>();
    snapshot->_materialInfos = GetAssetInfos<AssetInfo_Material, kiln::Material>();
    // Both totals are read from MemoryStats rather than added up from the records, so they need
    // not equal the sum of the five kinds.
    snapshot->_pTotalGameObjects(kiln::MemoryStats::sceneObjectCount());
    snapshot->_pTotalAssets(kiln::MemoryStats::objectCount());
    return snapshot;
}

void AssetLogger::SaveSnapshot(int index) {
    if (index < 0) return;   // outside the contract: callers use 0, 1 and 2
    auto& saved = SavedSnapshots();
    // Saving at index 2 in an empty list makes three entries, the first two null. The list only
    // grows, so entries already saved keep their places.
    if (saved.size() < static_cast<std::size_t>(index) + 1) saved.resize(static_cast<std::size_t>(index) + 1);
    // Replaces only the list's pointer: a caller still holding the earlier snapshot keeps it
    // alive.
    saved[static_cast<std::size_t>(index)] = CreateSnapshot();
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetSavedSnapshot(int index) {
    const auto& saved = SavedSnapshots();
    if (index < 0 || static_cast<std::size_t>(index) >= saved.size()) return nullptr;
    return saved[static_cast<std::size_t>(index)];
}

std::shared_ptr<AssetLogger::Snapshot> AssetLogger::GetDiffWithSavedSnapshot(int savedSnapshotIndex) {
    const std::shared_ptr<Snapshot> saved = GetSavedSnapshot(savedSnapshotIndex);
    // Tested before CreateSnapshot, so a missing snapshot does not cost a full walk.
    if (!saved) return nullptr;
    const std::shared_ptr<Snapshot> fresh = CreateSnapshot();
    // Stamped with the present time by its constructor. Its records are all clones, so it stays
    // valid after the fresh snapshot is released and the saved one replaced.
    auto diff = std::make_shared<Snapshot>();
    diff->_textureInfos = GetDifference(saved->_textureInfos, fresh->_textureInfos);
    diff->_shaderInfos = GetDifference(saved->_shaderInfos, fresh->_shaderInfos);
    diff->_audioInfos = GetDifference(saved->_audioInfos, fresh->_audioInfos);
    diff->_meshInfos = GetDifference(saved->_meshInfos, fresh->_meshInfos);
    diff->_materialInfos = GetDifference(saved->_materialInfos, fresh->_materialInfos);
    diff->_pTotalGameObjects(fresh->_pTotalGameObjects() - saved->_pTotalGameObjects());
    diff->_pTotalAssets(fresh->_pTotalAssets() - saved->_pTotalAssets());
    return diff;
}

namespace {

// One string kept between calls so that its storage can be reused for the next report.
std::string& ReportBuilder() {
    static std::string sb;
    return sb;
}

// The sign is added before the padding, and MemoryText formats only the number after it. The first
// lambda captures countWidth by reference, which holds because GetNumberString calls it before
// returning.
template <class T>
void AppendSummary(std::string& sb, const char* kind, const AssetLogger::Records<AssetLogger::AssetInfo<T>>& records, bool asDiff) {
    const std::size_t countWidth = asDiff ? 6 : 5;
    sb += PadRight(std::string(kind) + ":", 12) + " " +
          AssetLogger::GetNumberString(TotalCount<T>(records), nullptr, [&](const std::string& s) { return PadLeft(s, countWidth); }, asDiff) +
          " (" +
          AssetLogger::GetNumberString(TotalMemory<T>(records), MemoryText, [](const std::string& s) { return PadLeft(s, 9); }, asDiff) +
          ")\n";
}

// The same line as AppendSummary without the memory part, for totals that have no records behind
// them.
void AppendCount(std::string& sb, const char* kind, std::int64_t count, bool asDiff) {
    const std::size_t countWidth = asDiff ? 6 : 5;
    sb += PadRight(std::string(kind) + ":", 12) + " " +
          AssetLogger::GetNumberString(count, nullptr, [&](const std::string& s) { return PadLeft(s, countWidth); }, asDiff) + "\n";
}

// With no records the header and blank lines are still written, so the report keeps all its
// sections even when nothing changed.
template <class T>
void AppendRecords(std::string& sb, const char* kind, const AssetLogger::Records<AssetLogger::AssetInfo<T>>& records, bool asDiff) {
    sb += std::string("---------------------------- ") + kind + " ----------------------------\n\n";
    for (const auto& record : records) sb += record->ToString(asDiff) + "\n";
    sb += "\n\n";
}

}  // namespace

std::string AssetLogger::Snapshot::ToString(bool asDiff) const {
    std::string& sb = ReportBuilder();
    // The buffer still holds the previous report; without this the new one would be appended to
    // it.
    sb.clear();
    AppendSummary<kiln::Texture2D>(sb, "Texture", _textureInfos, asDiff);
    AppendSummary<kiln::Shader>(sb, "Shader", _shaderInfos, asDiff);
    AppendSummary<kiln::AudioClip>(sb, "AudioClip", _audioInfos, asDiff);
    AppendSummary<kiln::Mesh>(sb, "Mesh", _meshInfos, asDiff);
    AppendSummary<kiln::Material>(sb, "Material", _materialInfos, asDiff);
    AppendCount(sb, "GameObject", _totalGameObjects, asDiff);
    AppendCount(sb, "All", _totalAssets, asDiff);
    sb += "\n";
    AppendRecords<kiln::Texture2D>(sb, "Texture", _textureInfos, asDiff);
    AppendRecords<kiln::Shader>(sb, "Shader", _shaderInfos, asDiff);
    AppendRecords<kiln::AudioClip>(sb, "AudioClip", _audioInfos, asDiff);
    AppendRecords<kiln::Mesh>(sb, "Mesh", _meshInfos, asDiff);
    AppendRecords<kiln::Material>(sb, "Material", _materialInfos, asDiff);
    // Returns a copy, so the caller's text is not touched by the next call.
    return sb;
}

// ---- Texts -----------------------------------------------------------------------

std::string AssetLogger::GetTextureFormat(const kiln::Texture2D* texture) {
    if (!texture) return {};
    // This text is a grouping key as well as a label: DoesAssetBelong compares it with the stored
    // one, so both must come from this function.
    return EnumName(texture->format());
}

// Runs in two stages: the number becomes text, then the whole text is decorated or padded. Either
// function may be empty, as when nullptr is passed, and the plain default is used instead.
std::string AssetLogger::GetNumberString(std::int64_t number, const DFormatNumber& formatNumber, const DFormatString& formatString,
                                         bool asDiff) {
    if (asDiff) return FormatNumberAsDiff(number, formatNumber, formatString);
    const std::string text = formatNumber ? formatNumber(number) : DontFormatNumber(number);
    return formatString ? formatString(text) : DontFormatString(text);
}

std::string AssetLogger::FormatNumberAsDiff(std::int64_t number, const DFormatNumber& formatNumber, const DFormatString& formatString) {
    // A negative number gets no sign here because its own text already has the minus. The escaped
    // bytes are "±" in UTF-8, which the padding counts as one character.
    const char* sign = number > 0 ? "+" : (number < 0 ? "" : "\xC2\xB1");
    const kiln::Color colour = number > 0 ? kiln::Color(1.0f, 0.0f, 0.0f, 1.0f)
                                          : (number < 0 ? kiln::Color(1.0f, 1.0f, 1.0f, 1.0f) : kiln::Color(0.5f, 0.5f, 0.5f, 1.0f));
    const std::string text = sign + (formatNumber ? formatNumber(number) : DontFormatNumber(number));
    // Padding is applied inside the tags. Outside them, the tag characters would count towards the
    // width and the columns would no longer line up.
    return "<color=" + Extensions::ToRGBHash(colour) + ">" + (formatString ? formatString(text) : DontFormatString(text)) + "</color>";
}

std::string AssetLogger::GetReportFileName(kiln::DeviceClock::LocalTime localTime) {
    // Rounding down to seconds and then to days leaves the time of day as the remainder. With
    // floor this stays non-negative even before 1970, where plain truncation would not.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(localTime);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss<std::chrono::seconds> time(seconds - day);
    char text[64];
    // 7 March 2024 at 09:05:03 gives "asset_report_07-03-24_09.05.03.txt". Names are only as fine
    // as one second, so two reports within the same second get the same name.
    std::snprintf(text, sizeof text, "asset_report_%02u-%02u-%02d_%02d.%02d.%02d.txt", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()) % 100, static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

bool AssetLogger::WriteReportFile(const std::string& report, std::string* outPath) {
    const std::string path = kiln::Application::persistentDataPath() + "/" + GetReportFileName(kiln::DeviceClock::LocalNow());
    if (!FileHelper::WriteTextFile(path, report)) return false;
    // Reached only after a successful write, so on failure the caller's string keeps its old
    // value.
    if (outPath) *outPath = path;
    return true;
}
