#pragma once

#include "devtools/menu/PelkoDebugMenu.h"
#include "foundation/reflection/ReflectedType.h"
#include "foundation/reflection/ReflectedValue.h"

#include <functional>
#include <string>
#include <vector>

/// The "COMPONENT" page: inspects one value by reflection and descends into
/// its registered fields and into list elements. Each level is a (path,
/// declared type, value) triple on three stacks of equal height; a field or
/// element press pushes a level, "<--" pops one, "..." leaves the page with
/// the stacks as they are.
///
/// Values are PelkoEngine::ReflectedValue copies: an engine object is held as
/// a handle (never kept alive, absent once destroyed), any other value as the
/// copy read when its button was pressed. Fields registered as secret are not
/// offered. Reflection runs on presses and shows only. Main thread only.
class PelkoDebugMenu_SystemObject final : public PelkoDebugMenu {
public:
    /// Implemented by an inspected object that adds buttons of its own.
    class ITarget {
    public:
        using DAddButton = std::function<void(ButtonPtr button)>;
        virtual ~ITarget() = default;
        virtual void OnRefreshButtons(const DAddButton& addButton, PelkoDebugMenu& parentMenuForButtonConstructor) = 0;
    };

    /// Reflection flags for instance members, public and non-public; the
    /// registry knows only registered instance members, so every one counts.
    static constexpr int DEFAULT_BINDING_FLAGS = 52;

    explicit PelkoDebugMenu_SystemObject(std::string menuName);

    /// Empties the stacks, then refreshes name, buttons and text.
    void Reset();
    /// Pushes a level, unless `path` is the current path already.
    void SetTarget(const std::string& path, const PelkoEngine::ReflectedType& type, const PelkoEngine::ReflectedValue& target);
    /// Pops one level (nothing when empty).
    void SetTargetPrevious();

    /// Top path; "" when empty.
    std::string _pCurrentPath() const;
    /// Top declared type; absent when empty or unknown.
    PelkoEngine::ReflectedType _pCurrentType() const;
    /// Top value; absent when empty or when its object has gone.
    PelkoEngine::ReflectedValue _pCurrentTarget() const;
    int _pDepth() const { return static_cast<int>(_pathStack.size()); }

    /// The current target's text form, "null" without one.
    std::string GetInfoText();

private:
    void OnTargetChanged();
    void RefreshMenuName();
    void RefreshButtons();
    void AddListElementButtons(const PelkoEngine::ReflectedType& type, const PelkoEngine::ReflectedValue& target);
    void AddFieldButtons(const PelkoEngine::ReflectedType& type);
    void RemoveMyButtons();
    void AddMyButton(const ButtonPtr& button);

    std::vector<std::string> _pathStack;
    std::vector<PelkoEngine::ReflectedType> _typeStack;
    std::vector<PelkoEngine::ReflectedValue> _targetStack;
    std::vector<ButtonPtr> _myButtons;
    std::string _infoTextBuilder;
};
