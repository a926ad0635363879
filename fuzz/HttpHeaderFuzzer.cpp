// Response header lines as a server sends them, one per line of the input.
#include "fuzz/FuzzSupport.h"

#include "engine/net/detail/WebRequestPump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    kiln::detail::ResponseHeaderState state;
    std::string_view text = fuzz::Text(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t take = end == std::string_view::npos ? text.size() : end + 1;
        (void)kiln::detail::ReadResponseHeaderLine(text.substr(0, take), state);
        text.remove_prefix(take);
    }
    if (state.responseCode < 0 || state.responseCode > 999) std::abort();
    return 0;
}
