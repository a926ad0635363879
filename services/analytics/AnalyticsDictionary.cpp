/*
 * Keeps the pairs in one vector and searches it from the front, so a lookup takes time in
 * proportion to the size and the order is simply the vector's. Set and Remove change the vector
 * directly, while Apply first looks at what is stored and then picks the change. CopyAsText and
 * ToJson walk the same vector to hand the data out as text or typed JSON.
 */
#include "services/analytics/AnalyticsDictionary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <system_error>

namespace PelkoEngine::Analytics {

AnalyticsDictionary::AnalyticsDictionary(std::initializer_list<Entry> entries) {
    // Goes through Set so that a repeated key is folded: A = 1, B = 2, A = 3 becomes A = 3, B = 2.
    for (const Entry& entry : entries) Set(entry.first, entry.second);
}

const AnalyticsValue* AnalyticsDictionary::Find(std::string_view key) const {
    for (const Entry& entry : _entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

void AnalyticsDictionary::Set(std::string key, AnalyticsValue value) {
    for (Entry& entry : _entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

bool AnalyticsDictionary::Remove(std::string_view key) {
    const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& entry) { return entry.first == key; });
    if (it == _entries.end()) return false;
    // Erasing shifts the later pairs down, which keeps their order but invalidates pointers got
    // from Find.
    _entries.erase(it);
    return true;
}

bool AnalyticsDictionary::Apply(const std::string& key, const AnalyticsValue& value) {
    const AnalyticsValue* stored = Find(key);
    if (!stored) {
        if (value.IsNull()) return false;
        // Appends without Set, as Find has just shown the key to be absent.
        _entries.emplace_back(key, value);
        return true;
    }
    // Looks only at the new value, so a null that Set had stored under the key is removed too.
    if (value.IsNull()) return Remove(key);
    if (*stored == value) return false;
    Set(key, value);
    return true;
}

TextDictionary AnalyticsDictionary::CopyAsText() const {
    TextDictionary copy;
    copy.reserve(_entries.size());
    for (const Entry& entry : _entries) copy.emplace_back(entry.first, TextForm(entry.second));
    return copy;
}

kiln::Json AnalyticsDictionary::ToJson() const {
    kiln::Json json = kiln::Json::object();
    for (const auto& [key, value] : _entries) {
        if (const bool* b = value.AsBool())
            json[key] = *b;
        else if (const std::int64_t* i = value.AsInt())
            json[key] = *i;
        else if (const double* d = value.AsDouble())
            json[key] = *d;
        else if (const std::string* s = value.AsString())
            json[key] = *s;
        else
            json[key] = nullptr;
    }
    return json;
}

namespace {

std::string NumberText(double value) {
    char buffer[64];
    // 0.1f held as a double is 0.10000000149011612; it survives the trip to float and back, so it
    // prints as "0.1". The double 0.1 does not survive the trip and prints from its own digits,
    // also as "0.1".
    const float asFloat = static_cast<float>(value);
    // A value built from a float prints as the float did, not as its widened digits.
    const bool fromFloat = static_cast<double>(asFloat) == value;
    const std::to_chars_result result =
        fromFloat ? std::to_chars(buffer, buffer + sizeof buffer, asFloat) : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) return {};
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TextForm(const AnalyticsValue& value) {
    if (const bool* b = value.AsBool()) return *b ? "True" : "False";
    if (const std::int64_t* i = value.AsInt()) return std::to_string(*i);
    if (const double* d = value.AsDouble()) return NumberText(*d);
    if (const std::string* s = value.AsString()) return *s;
    return {};
}

}  // namespace PelkoEngine::Analytics
