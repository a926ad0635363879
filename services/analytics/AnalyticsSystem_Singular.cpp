/*
 * Exposes one field to reflection and otherwise does nothing: Initialise and CustomEvent answer
 * false, and global data is ignored.
 */
#include "services/analytics/AnalyticsSystem_Singular.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Analytics {

void AnalyticsSystem_Singular::Reflect(kiln::TypeBuilder<AnalyticsSystem_Singular>& type) {
    // The text is the name the field is registered under, so renaming the member alone leaves it
    // unchanged.
    type.Field("_facebookAppID", &AnalyticsSystem_Singular::_facebookAppID);
}

bool AnalyticsSystem_Singular::Initialise(DOnComplete) { return false; }

void AnalyticsSystem_Singular::SetGlobalData(const std::string&, const AnalyticsValue&) {}

void AnalyticsSystem_Singular::SetAllGlobalData(const AnalyticsDictionary&) {}

bool AnalyticsSystem_Singular::CustomEvent(const std::string&, const AnalyticsDictionary*) { return false; }

}  // namespace PelkoEngine::Analytics
