/*
 * Exposes the loader reference under its field name; no other method is defined.
 */
#include "presentation/screens/ScreenDownloader.h"

#include "engine/core/FieldCodec.h"

#include "presentation/screens/ScreenLoader.h"

void ScreenDownloader::Reflect(kiln::TypeBuilder<ScreenDownloader>& type) { type.Field("_loader", &ScreenDownloader::_loader); }
