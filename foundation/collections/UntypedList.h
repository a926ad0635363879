#pragma once

#include <any>
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace PelkoEngine {

/// A non-owning view of a std::vector<T> whose element type the caller does
/// not know: the untyped list that CollectionExtensions' SetCount family and
/// untyped CloneTo work on, and that reflection code can hand out.
///
/// Elements travel as std::any holding exactly T. The view keeps a pointer to
/// the vector: it must not outlive it. Main thread only, like its users.
///
/// Errors are programming errors and throw: an index outside 0..Count()-1
/// throws std::out_of_range; a value that is not a T throws
/// std::invalid_argument ("value is not of the list's element type").
class UntypedList final {
public:
    template <class T>
    explicit UntypedList(std::vector<T>& list) : _list(&list), _ops(&OpsFor<T>()) {}

    int Count() const;
    std::any Get(int index) const;
    void Set(int index, const std::any& value);
    void Append(const std::any& value);
    void RemoveAt(int index);
    /// The element type T of the viewed vector.
    const std::type_info& ElementType() const { return *_ops->type; }

private:
    struct Ops {
        const std::type_info* type;
        std::size_t (*count)(const void* list);
        std::any (*get)(const void* list, std::size_t index);
        bool (*set)(void* list, std::size_t index, const std::any& value);
        bool (*append)(void* list, const std::any& value);
        void (*removeAt)(void* list, std::size_t index);
    };

    template <class T>
    static const Ops& OpsFor() {
        static const Ops ops{
            &typeid(T),
            [](const void* list) { return static_cast<const std::vector<T>*>(list)->size(); },
            [](const void* list, std::size_t index) {
                const T element = (*static_cast<const std::vector<T>*>(list))[index];
                return std::any(element);
            },
            [](void* list, std::size_t index, const std::any& value) {
                const T* typed = std::any_cast<T>(&value);
                if (!typed) return false;
                (*static_cast<std::vector<T>*>(list))[index] = *typed;
                return true;
            },
            [](void* list, const std::any& value) {
                const T* typed = std::any_cast<T>(&value);
                if (!typed) return false;
                static_cast<std::vector<T>*>(list)->push_back(*typed);
                return true;
            },
            [](void* list, std::size_t index) {
                auto& vector = *static_cast<std::vector<T>*>(list);
                vector.erase(vector.begin() + static_cast<std::ptrdiff_t>(index));
            },
        };
        return ops;
    }

    std::size_t CheckedIndex(int index) const;

    void* _list;
    const Ops* _ops;
};

}  // namespace PelkoEngine
