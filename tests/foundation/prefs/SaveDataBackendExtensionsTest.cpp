/*
 * Checks the helpers that store a DateTime as text in a save-data back-end. A map-backed double
 * takes the place of real storage, so a test can look at the raw text the setters wrote, or plant
 * text of its own for the getter to parse. One test covers the round trip, the other the fallback
 * to the caller's default.
 */
#include "foundation/prefs/DateTime.h"
#include "foundation/prefs/ISaveDataBackend.h"
#include "foundation/prefs/SaveDataBackendExtensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace {

using PelkoEngine::DateTime;
using PelkoEngine::SaveDataBackendExtensions;

// Strings only: enough for the date helpers, and it records the defaults it
// is asked with.
class StringBackend final : public PelkoEngine::ISaveDataBackend {
public:
    std::string _pSaveDataBackendId() const override { return "strings"; }
    bool HasKey(const std::string& key) const override { return values.count(key) > 0; }
    // The typed getters hand back the default and the typed setters drop their value, so a date
    // stored as a number would leave `values` empty and fail the text checks.
    bool GetBool(const std::string&, bool d) const override { return d; }
    std::int32_t GetInt(const std::string&, std::int32_t d) const override { return d; }
    std::int64_t GetLong(const std::string&, std::int64_t d) const override { return d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    double GetDouble(const std::string&, double d) const override { return d; }
    // The default is logged before the lookup, so reads of present keys count too. The brackets
    // make an empty default visible as "[]".
    std::string GetString(const std::string& key, const std::string& d) const override {
        defaultsAsked += "[" + d + "]";
        auto it = values.find(key);
        return it == values.end() ? d : it->second;
    }
    void SetBool(const std::string&, bool) override {}
    void SetInt(const std::string&, std::int32_t) override {}
    void SetLong(const std::string&, std::int64_t) override {}
    void SetFloat(const std::string&, float) override {}
    void SetDouble(const std::string&, double) override {}
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    void Save() override {}

    std::map<std::string, std::string> values;
    // Mutable because GetString is const and still has to add to it.
    mutable std::string defaultsAsked;
};

// Built from local_days, so the fields are wall-clock time and no time zone shifts them.
DateTime At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return DateTime{std::chrono::local_days{std::chrono::year{y} / mo / d}.time_since_epoch() + std::chrono::hours{h} +
                    std::chrono::minutes{mi} + std::chrono::seconds{s}};
}

TEST(SaveDataBackendExtensionsTest, WritesTheFixedFormAndReadsItBack) {
    StringBackend backend;
    SaveDataBackendExtensions::SetDateTime(backend, "when", At(2030, 11, 2, 16, 5, 0));
    SaveDataBackendExtensions::SetDate(backend, "day", At(2030, 11, 2, 16, 5, 0));
    EXPECT_EQ(backend.values["when"], "2030-11-02 16:05:00");
    EXPECT_EQ(backend.values["day"], "2030-11-02");
    // The default differs from the stored date, so a failed parse cannot pass as a good read.
    EXPECT_EQ(SaveDataBackendExtensions::GetDateTime(backend, "when", At(1, 1, 1)), At(2030, 11, 2, 16, 5, 0));
    // Text without a time reads back as midnight of that day.
    EXPECT_EQ(SaveDataBackendExtensions::GetDateTime(backend, "day", At(1, 1, 1)), At(2030, 11, 2));
}

TEST(SaveDataBackendExtensionsTest, MissingEmptyOrUnreadableTextGivesTheDefault) {
    StringBackend backend;
    backend.values["empty"] = "";
    backend.values["bad"] = "11/02/2030 16:05:00";
    for (const char* key : {"missing", "empty", "bad"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(SaveDataBackendExtensions::GetDateTime(backend, key, At(2001, 2, 3)), At(2001, 2, 3));
    }
    // Three reads leave three "[]" marks: the helper applies the caller's date itself and does not
    // pass it on as text.
    EXPECT_EQ(backend.defaultsAsked, "[][][]") << "the back-end is asked with an empty default";
}

}  // namespace
