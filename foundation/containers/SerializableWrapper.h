#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Registration.h"
#include "engine/resources/ScriptableObject.h"

namespace PelkoEngine {

/// A data asset that holds one value, `_data`, set in the asset file. T must
/// be a registered field type (see engine/core/FieldCodec.h). Abstract: a
/// concrete asset class derives from SerializableWrapper<ItsValue> and
/// registers itself.
template <class T>
class SerializableWrapper : public kiln::ScriptableObject {
    KILN_COMPONENT(PelkoEngine::SerializableWrapper<T>, kiln::ScriptableObject);

public:
    static void Reflect(kiln::TypeBuilder<SerializableWrapper>& type) { type.Field("_data", &SerializableWrapper::_data); }

    const T& _pData() const { return _data; }

protected:
    SerializableWrapper() = default;
    ~SerializableWrapper() override = 0;

    T _data{};
};

template <class T>
SerializableWrapper<T>::~SerializableWrapper() = default;

}  // namespace PelkoEngine
