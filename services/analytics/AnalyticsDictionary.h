#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/platform/analytics/AnalyticsValue.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PelkoEngine::Analytics {

using AnalyticsValue = kiln::platform::AnalyticsValue;

/// A string-to-string dictionary in enumeration order, as the text-only
/// back-ends take event data.
using TextDictionary = std::vector<std::pair<std::string, std::string>>;

/// The data of an analytics event, and the facade's global data: a
/// dictionary from string keys to values (null, bool, integer, number, text;
/// enumeration members travel as their member name).
///
/// Keys are unique and enumerate in the order they were first added; setting
/// a present key replaces its value in place, and a removed key that comes
/// back goes to the end. Back-ends rely on that order (it is the order of the
/// attribution SDK's callback parameters). A plain value, main thread or not.
class AnalyticsDictionary final {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    AnalyticsDictionary() = default;
    /// {{"Level", 3}, {"DidQualify", true}}; a key given twice keeps its
    /// first place and its last value.
    AnalyticsDictionary(std::initializer_list<Entry> entries);

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    /// The value stored under `key` (a null value too), or nullptr when the
    /// key is absent. A loan until the dictionary next changes.
    const AnalyticsValue* Find(std::string_view key) const;

    /// Adds or replaces, null values included.
    void Set(std::string key, AnalyticsValue value);
    /// True when the key was present.
    bool Remove(std::string_view key);
    void Clear() { _entries.clear(); }

    /// The global-data update rule; true when the dictionary changed:
    ///   absent + null -> nothing;   absent + value -> added;
    ///   present + null -> removed;  present + equal value -> nothing;
    ///   present + other value -> replaced.
    /// A dictionary changed only through this rule never holds a null value.
    bool Apply(const std::string& key, const AnalyticsValue& value);

    /// Every pair as text (TextForm), in enumeration order.
    TextDictionary CopyAsText() const;
    /// A JSON object of the pairs in order, values keeping their kinds (null
    /// as JSON null).
    kiln::Json ToJson() const;

    bool operator==(const AnalyticsDictionary& other) const = default;

private:
    std::vector<Entry> _entries;
};

/// A value's text form for back-ends that take text: integers in decimal,
/// booleans "True" / "False", numbers in their shortest exact form ("1.5";
/// one that came from a float in the float's shortest form), texts unchanged,
/// null as the empty text.
std::string TextForm(const AnalyticsValue& value);

}  // namespace PelkoEngine::Analytics
