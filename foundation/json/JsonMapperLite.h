#pragma once

#include "engine/core/TypeInfo.h"

#include "foundation/json/JsonReader.h"

#include <nlohmann/json.hpp>

#include <optional>

/// Builds a tree from a JSON reader's token stream, keeping only what lands
/// in object members. Stateless apart from a flag used during one call; main
/// thread only.
///
/// ToObject(reader):
///   1. reads tokens until the reader has none: an object start reads an
///      object, an array start an array, an object end is skipped, any other
///      token logs the error "Unexpected Token when reading JSONData" and
///      gives nullopt;
///   2. gives the tree when at least one object member was stored anywhere,
///      else nullopt ("{}" and "[1,2]" give nullopt).
/// Inside an object a JSON null is stored as the string "Null"; an array
/// end there logs the warning "Unhandled Token: ArrayEnd" and reading goes
/// on. Arrays skip nulls. A malformed text (the reader's error) logs the
/// error "Malformed JSON when reading JSONData: " + reason and gives nullopt.
class JsonMapperLite final {
public:
    /// When true, every token read is logged ("JsonMapperLite: ...").
    static constexpr bool DO_DEBUG = false;

    static std::optional<kiln::Json> ToObject(PelkoEngine::JsonReader& reader);

private:
    static kiln::Json ParseObject(PelkoEngine::JsonReader& reader, bool isRoot);
    static void parseArray(PelkoEngine::JsonReader& reader, kiln::Json& arrayRoot);
    static void DebugLog(const std::string& message);

    static bool _loadedAnything;  // set while parsing: a member was stored
};
