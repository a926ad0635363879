/*
 * Builds a form field whose value is an empty string when none was given.
 */
#include "services/downloads/FormDataEntry.h"

#include "engine/runtime/Debug.h"

#include <utility>

FormDataEntry::FormDataEntry(std::string keyIn, std::optional<std::string> valueIn, bool doEncryptIn)
    : key(std::move(keyIn)), value(valueIn.value_or(std::string())), doEncrypt(doEncryptIn) {
    // The message reads the member key, because keyIn has already been moved from.
    if (!valueIn) kiln::Debug::LogError("FormDataEntry created with NULL value. Key [" + key + "]");
}
