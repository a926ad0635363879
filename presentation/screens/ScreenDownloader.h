#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ScreenLoader;

/// Kept for scene data that still lists it; it has no behaviour.
/// Editor-set field: `_loader`.
class ScreenDownloader final : public kiln::Behaviour {
    KILN_COMPONENT(ScreenDownloader, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ScreenDownloader] ";

    static void Reflect(kiln::TypeBuilder<ScreenDownloader>& type);

private:
    kiln::Ref<ScreenLoader> _loader;
};
