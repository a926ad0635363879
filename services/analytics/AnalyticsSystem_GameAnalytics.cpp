/*
 * Joins up to five text segments into one colon-separated event name, and otherwise accepts calls
 * without acting on them. The SendDesignEvent overloads pad their missing segments with empty
 * views and meet in SendDesignEventCore, which has GetDesignEventName build the name and then
 * drops it. The one visible effect of a design event is therefore the error logged for a segment
 * that is too long. MeasureUtf16 does the length check, because segments are UTF-8 here while the
 * limit counts 16-bit units. No state is kept between calls, so they may come in any order.
 */
#include "services/analytics/AnalyticsSystem_GameAnalytics.h"

#include "engine/runtime/Debug.h"

#include <array>
#include <cstddef>

namespace PelkoEngine::Analytics {

namespace {

using EProgressionEvent = AnalyticsSystem_GameAnalytics::EProgressionEvent;

// Bytes of the longest prefix of UTF-8 `text` that fits in `maxUnits` 16-bit
// units, and the text's whole length in units. A malformed byte counts as one
// unit, as a decoder's replacement character would.
struct Utf16Measure {
    // Stops growing at the first character that does not fit, so it marks a character boundary.
    std::size_t prefixBytes = 0;
    // Keeps counting past the limit, which is how the caller learns that the text was too long.
    std::size_t units = 0;
};

// Walks the text once, character by character. With a limit of 16, fifteen ASCII letters followed
// by a four-byte character give units 17 and prefixBytes 15: the last character needs two units,
// only one is left, so it is left out whole.
Utf16Measure MeasureUtf16(std::string_view text, std::size_t maxUnits) {
    Utf16Measure measure;
    bool fits = true;
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
        // numbers and no multi-byte lead would be recognised.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t bytes = 1;
        if (lead >= 0xF0 && lead < 0xF8)
            bytes = 4;
        else if (lead >= 0xE0)
            bytes = 3;
        else if (lead >= 0xC0)
            bytes = 2;
        // A sequence cut off by the end of the text counts as a single malformed byte. This also
        // keeps the loop below from reading past the end.
        if (i + bytes > text.size()) bytes = 1;
        // Continuation bytes have the form 10xxxxxx. One that does not turns the lead into a lone
        // malformed byte, and setting bytes to 1 ends the loop too.
        for (std::size_t k = 1; k < bytes; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) bytes = 1;
        // Characters that take four bytes in UTF-8 lie above U+FFFF and need a surrogate pair in
        // UTF-16.
        const std::size_t units = bytes == 4 ? 2 : 1;
        measure.units += units;
        if (fits && measure.units <= maxUnits)
            measure.prefixBytes = i + bytes;
        else
            fits = false;
        // After a malformed lead this steps one byte only, so a valid character right behind it is
        // still read correctly.
        i += bytes;
    }
    return measure;
}

}  // namespace

// False tells the facade not to wait, and under the interface's contract the callback must then
// stay uncalled.
bool AnalyticsSystem_GameAnalytics::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_GameAnalytics::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_GameAnalytics::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_GameAnalytics::CustomEvent(const std::string&, const AnalyticsDictionary*) {
    kiln::Debug::LogWarning(std::string(LOG_TAG) + "CustomEvent is not supported", this);
    return false;
}

// The progression overloads ignore their arguments and, unlike the design events, build no name
// and log nothing.
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view, std::string_view, std::string_view,
                                                         std::int32_t) {
    return false;
}
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view, std::string_view,
                                                         std::string_view) {
    return false;
}
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view, std::string_view, std::int32_t) {
    return false;
}
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view, std::string_view) { return false; }
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view, std::int32_t) { return false; }
bool AnalyticsSystem_GameAnalytics::SendProgressionEvent(EProgressionEvent, std::string_view) { return false; }

// Each overload with a value passes it on to the core overload that takes a float; the others use
// the one without.
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                    std::string_view seg4, std::string_view seg5, float eventValue) {
    return SendDesignEventCore(seg1, seg2, seg3, seg4, seg5, eventValue);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                    std::string_view seg4, std::string_view seg5) {
    return SendDesignEventCore(seg1, seg2, seg3, seg4, seg5);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                    std::string_view seg4, float eventValue) {
    return SendDesignEventCore(seg1, seg2, seg3, seg4, {}, eventValue);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                    std::string_view seg4) {
    return SendDesignEventCore(seg1, seg2, seg3, seg4, {});
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                    float eventValue) {
    return SendDesignEventCore(seg1, seg2, seg3, {}, {}, eventValue);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, std::string_view seg3) {
    return SendDesignEventCore(seg1, seg2, seg3, {}, {});
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2, float eventValue) {
    return SendDesignEventCore(seg1, seg2, {}, {}, {}, eventValue);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view seg1, std::string_view seg2) {
    return SendDesignEventCore(seg1, seg2, {}, {}, {});
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view eventName, float eventValue) {
    return SendDesignEventCore(eventName, {}, {}, {}, {}, eventValue);
}
bool AnalyticsSystem_GameAnalytics::SendDesignEvent(std::string_view eventName) {
    return SendDesignEventCore(eventName, {}, {}, {}, {});
}

// The value plays no part in the name, so it is dropped here and both kinds of event share one
// path.
bool AnalyticsSystem_GameAnalytics::SendDesignEventCore(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                        std::string_view seg4, std::string_view seg5, float) {
    return SendDesignEventCore(seg1, seg2, seg3, seg4, seg5);
}

bool AnalyticsSystem_GameAnalytics::SendDesignEventCore(std::string_view seg1, std::string_view seg2, std::string_view seg3,
                                                        std::string_view seg4, std::string_view seg5) {
    (void)GetDesignEventName(seg1, seg2, seg3, seg4, seg5);  // no service to send it to
    // False even when a name was built, since nothing was sent.
    return false;
}

// Works on views and copies text only into the result. "level", "", "start" gives "level:start"; a
// segment of 20 ASCII letters is logged and contributes its first 16.
std::optional<std::string> AnalyticsSystem_GameAnalytics::GetDesignEventName(std::string_view seg1, std::string_view seg2,
                                                                             std::string_view seg3, std::string_view seg4,
                                                                             std::string_view seg5) const {
    std::string name;
    for (std::string_view segment : std::array<std::string_view, 5>{seg1, seg2, seg3, seg4, seg5}) {
        // Skipping before the separator is added means that a gap leaves no doubled, leading or
        // trailing colon.
        if (segment.empty()) continue;
        const Utf16Measure measure = MeasureUtf16(segment, MAX_DESIGN_EVENT_NAME_SEG_LENGTH);
        if (measure.units > static_cast<std::size_t>(MAX_DESIGN_EVENT_NAME_SEG_LENGTH)) {
            // Logged before the cut, so the message shows the whole segment.
            kiln::Debug::LogError(
                std::string(LOG_TAG) + "GetDesignEventName: Event name segment too long:" + std::string(segment), this);
            // Shortens only the loop's own view; the caller's text is untouched.
            segment = segment.substr(0, measure.prefixBytes);
        }
        if (!name.empty()) name += ":";
        name += segment;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace PelkoEngine::Analytics
