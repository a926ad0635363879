// Mixer files: groups, exposed parameters, snapshots.
#include "fuzz/FuzzSupport.h"

#include "engine/audio/AudioMixer.h"

// Feeds the input to the mixer's JSON reader and drops the result, so only a crash tells.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    (void)kiln::AudioMixer::FromJsonText(fuzz::Text(data, size), "Resources/Audio/Fuzz.mixer.json");
    return 0;
}
