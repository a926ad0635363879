#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace PelkoEngine {

/// A streaming JSON writer into a text it owns: object and array starts and
/// ends, property names and scalar values, with commas and colons placed for
/// the caller. Compact layout; numbers in the invariant form (never the
/// host's locale); text escaped as JSON requires (invalid UTF-8 becomes
/// U+FFFD). Owned by its user; main thread only.
///
/// With validation on, a call out of place (a property name outside an
/// object or where its value is due, a value in an object without a name, an
/// end that does not match its start, a second top-level value) is a
/// programming error: std::logic_error, nothing written. With validation off
/// the writer writes what it is told.
class JsonWriter final {
public:
    explicit JsonWriter(bool validate = true) : _validate(validate) {}

    void WriteObjectStart();
    void WriteObjectEnd();
    void WriteArrayStart();
    void WriteArrayEnd();
    void WritePropertyName(std::string_view name);

    void Write(bool value);
    void Write(double value);  // NaN and infinities are written as null
    void Write(std::string_view value);
    void Write(const char* value) { Write(std::string_view(value ? value : "")); }
    void Write(const std::string& value) { Write(std::string_view(value)); }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) void Write(T value) {
        if constexpr (std::is_signed_v<T>)
            WriteSigned(static_cast<std::int64_t>(value));
        else
            WriteUnsigned(static_cast<std::uint64_t>(value));
    }
    void WriteNull();

    bool _pValidate() const { return _validate; }
    void _pValidate(bool validate) { _validate = validate; }

    /// Everything written so far.
    const std::string& ToString() const { return _text; }
    /// Empties the text and forgets open objects and arrays.
    void Reset();

private:
    enum class Context { Object, Array };
    struct Scope {
        Context context;
        int count = 0;                  // members or elements written
        bool isExpectingValue = false;  // an object after its property name
    };

    void WriteSigned(std::int64_t value);
    void WriteUnsigned(std::uint64_t value);
    void BeginValue();  // checks and places the separator before a value
    void WriteScalar(const std::string& text);
    void Fail(const char* what) const;

    std::string _text;
    std::vector<Scope> _scopes;
    bool _hasTopValue = false;
    bool _validate = true;
};

}  // namespace PelkoEngine
