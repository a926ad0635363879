#pragma once

#include <cstdint>
#include <string>

namespace PelkoEngine {

/// A key-value storage back-end (a cloud save, a file) with the preference
/// store's shape. Getters return the default for a missing key or a value of
/// another type. Implementations decide when Save writes; main thread only.
class ISaveDataBackend {
public:
    virtual ~ISaveDataBackend() = default;

    virtual std::string _pSaveDataBackendId() const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const = 0;
    virtual std::int64_t GetLong(const std::string& key, std::int64_t defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;

    virtual void SetBool(const std::string& key, bool value) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetLong(const std::string& key, std::int64_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetDouble(const std::string& key, double value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;
};

}  // namespace PelkoEngine
